// The pieces of the .reg text format that reading and writing the registry
// store share: key paths as compared, quoted texts, value lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/registry.h"

namespace platform::reg {

inline constexpr std::string_view kHeaderVersion5 = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view kHeaderVersion4 = "REGEDIT4";
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeByteOrderMark = "\xFE\xFF";

std::string_view Trim(std::string_view s);
// ASCII only, so bytes of other code pages compare as they stand.
std::string Upper(std::string_view s);
std::string_view RootName(RootKey root);
// A full key path as compared: upper case, no trailing backslash.
std::string ComparablePath(std::string_view path);
// Whether the key path lies at key or below it (both comparable).
bool IsAtOrBelow(const std::string& path, const std::string& key);

// Takes a quoted text with \\ and \" escapes off the front of s; empty
// when s does not start with a well-formed one.
std::optional<std::string> TakeQuoted(std::string_view& s);
// text quoted and escaped.
std::string Quote(std::string_view text);

// One value line, trimmed: its name ("" for @) and value, or empty when
// malformed.
std::optional<std::pair<std::string, RegistryValue>> ParseValueLine(std::string_view line);
// The line that holds name's value.
std::string FormatValueLine(const std::string& name, const RegistryValue& value);

// The comparable path of a "[...]" key line, trimmed; empty for any other
// line or an unterminated one.
std::optional<std::string> KeyLinePath(std::string_view line);

}  // namespace platform::reg
