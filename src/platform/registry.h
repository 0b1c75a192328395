// The registry, kept as a text file in the .reg format:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Maker\Product]
//   "Name"="value with \\ and \" escaped"
//   "Count"=dword:0000002a
//   @="the key's default value"
//
// The file is the one named by the environment variable TOLVEX3D_REGISTRY,
// else $XDG_CONFIG_HOME/tolvex3d/registry.reg (when that variable holds an
// absolute path), else $HOME/.config/tolvex3d/registry.reg. It is read
// afresh each time a key is opened, and never written here. Texts are kept
// as the file's bytes, unconverted, except in a UTF-16LE file (one that
// begins with its byte-order mark FF FE, as regedit writes by default),
// which reads exactly as the same text saved as UTF-8 would.
//
// How the file is read:
// - The first non-empty line must be "Windows Registry Editor Version 5.00"
//   or "REGEDIT4" (a UTF-8 byte-order mark before it is skipped); without it
//   the file holds no keys at all.
// - Lines may end in LF or CR LF; blank lines and lines beginning with ';'
//   are skipped; blanks around a line and around '=' are dropped.
// - A line beginning with '[' starts a key. "[ROOT\path]" names the key by
//   its full path (roots HKEY_CURRENT_USER, HKEY_CLASSES_ROOT,
//   HKEY_LOCAL_MACHINE); a key named more than once gathers the values of
//   every such part. A '[' line without its closing ']' starts no key: the
//   lines up to the next '[' line belong to nothing and are ignored.
// - Inside a key, every other line is one value: "Name" or @ (the default
//   value, also reachable as the name ""), '=', then "text" or dword:
//   followed by 1 to 8 hex digits. In quoted texts only \\ and \" are
//   escapes. A later line of the same name replaces an earlier one.
// - Any other line inside a key (an unterminated quote, an unknown escape,
//   text after the closing quote, a hex: value, stray bytes) spoils that
//   key: it still opens, but reads as if it had no values. Other keys are
//   not affected.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/platform_api.h"

namespace platform {

enum class RootKey { CurrentUser, ClassesRoot, LocalMachine };

using RegistryValue = std::variant<std::string, std::uint32_t>;

// An opened key: a snapshot of its values taken when it was opened.
class TOLVEX_PLATFORM_API RegistryKey {
 public:
  // Opens subKey (backslash-separated, trailing backslashes allowed,
  // compared without regard to ASCII case) under root. A key exists when
  // the file names it or a key below it. Empty when the store has no such
  // key or cannot be read.
  static std::optional<RegistryKey> Open(RootKey root, const std::string& subKey);

  // The value of name (compared without regard to ASCII case; "" is the
  // default value); empty when absent.
  std::optional<RegistryValue> Query(const std::string& name) const;
  // The value as text; empty when absent or not a string value.
  std::optional<std::string> QueryString(const std::string& name) const;

 private:
  std::map<std::string, RegistryValue> values_;  // keyed by upper-cased name
};

// The file the store lives in, as the rules above give it; empty when
// neither variable nor HOME is set.
TOLVEX_PLATFORM_API std::string RegistryStorePath();

}  // namespace platform
