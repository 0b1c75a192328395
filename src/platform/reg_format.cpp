/*
 * Reads and writes single pieces of .reg text, with no state kept between calls. ParseValueLine
 * takes the name with TakeQuoted, or an @, then hands what follows the '=' to ParseData, which
 * yields a string or a number. FormatValueLine and Quote go the other way, escaping just what
 * TakeQuoted unescapes. ComparablePath gives key paths one form, which KeyLinePath returns and
 * IsAtOrBelow expects on both sides.
 */
#include "platform/reg_format.h"

#include <cstdio>

namespace platform::reg {

namespace {

constexpr std::string_view kDwordPrefix = "DWORD:";
constexpr std::size_t kMaxDwordDigits = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Eight hex digits fill 32 bits, so the length limit keeps the shift from dropping any: "2a" gives
// 2, then 2 << 4 | 10 = 42.
std::optional<std::uint32_t> ParseDword(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxDwordDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The values are built in place: moving a temporary variant into the
// optional makes GCC 12 with the sanitizers take its string for
// uninitialised.
std::optional<RegistryValue> ParseData(std::string_view data) {
  if (!data.empty() && data.front() == '"') {
    auto text = TakeQuoted(data);
    // TakeQuoted has moved data past the closing quote, so anything but blanks left there makes
    // the value malformed.
    if (!text || !Trim(data).empty()) return std::nullopt;
    return std::optional<RegistryValue>(std::in_place, std::in_place_type<std::string>, std::move(*text));
  }
  // Upper lets dword: in any case match; substr cuts at the end of shorter data, which then simply
  // differs.
  if (Upper(data.substr(0, kDwordPrefix.size())) == kDwordPrefix) {
    if (auto number = ParseDword(data.substr(kDwordPrefix.size()))) {
      return std::optional<RegistryValue>(std::in_place, std::in_place_type<std::uint32_t>, *number);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string_view RootName(RootKey root) {
  switch (root) {
    case RootKey::CurrentUser:
      return "HKEY_CURRENT_USER";
    case RootKey::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case RootKey::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
  }
  return {};
}

std::string ComparablePath(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return Upper(path);
}

bool IsAtOrBelow(const std::string& path, const std::string& key) {
  // The backslash test keeps siblings apart: A\BC starts with A\B but does not lie below it, while
  // A\B\C does.
  return path.size() >= key.size() && path.compare(0, key.size(), key) == 0 &&
         (path.size() == key.size() || path[key.size()] == '\\');
}

std::optional<std::string> TakeQuoted(std::string_view& s) {
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      // s moves only on success; a failed call leaves it as it was.
      s.remove_prefix(i + 1);
      return text;
    }
    if (c == '\\') {
      // Steps onto the escaped character, so that \" does not end the text; a backslash at the end
      // or before another character fails.
      if (++i == s.size() || (s[i] != '\\' && s[i] != '"')) return std::nullopt;
      c = s[i];
    }
    text.push_back(c);
  }
  return std::nullopt;
}

std::optional<std::pair<std::string, RegistryValue>> ParseValueLine(std::string_view line) {
  std::string name;
  if (!line.empty() && line.front() == '@') {
    line.remove_prefix(1);
  } else if (auto quoted = TakeQuoted(line)) {
    name = std::move(*quoted);
  } else {
    return std::nullopt;
  }
  line = Trim(line);
  if (line.empty() || line.front() != '=') return std::nullopt;
  auto value = ParseData(Trim(line.substr(1)));
  if (!value) return std::nullopt;
  return std::make_pair(std::move(name), std::move(*value));
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string FormatValueLine(const std::string& name, const RegistryValue& value) {
  std::string line = name.empty() ? "@=" : Quote(name) + "=";
  if (const auto* text = std::get_if<std::string>(&value)) return line + Quote(*text);
  char number[16];
  // The text takes 14 characters and a terminator, within the 16 of number.
  std::snprintf(number, sizeof number, "dword:%08x", std::get<std::uint32_t>(value));
  return line + number;
}

std::optional<std::string> KeyLinePath(std::string_view line) {
  line = Trim(line);
  // The size test comes first because front() and back() need a non-empty line.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return ComparablePath(line.substr(1, line.size() - 2));
}

}  // namespace platform::reg
