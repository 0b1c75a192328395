#include "platform/registry.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/shared_file.h"
#include "platform/unicode.h"

namespace platform {

namespace {

constexpr std::string_view kHeaderVersion5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeaderVersion4 = "REGEDIT4";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";
constexpr std::string_view kDwordPrefix = "DWORD:";
constexpr std::size_t kMaxDwordDigits = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII only, so bytes of other code pages compare as they stand.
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

// A full key path as compared: upper case, no trailing backslash.
std::string ComparablePath(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return Upper(path);
}

bool IsAtOrBelow(const std::string& path, const std::string& key) {
  return path.size() >= key.size() && path.compare(0, key.size(), key) == 0 &&
         (path.size() == key.size() || path[key.size()] == '\\');
}

// Takes a quoted text with \\ and \" escapes off the front of s.
std::optional<std::string> TakeQuoted(std::string_view& s) {
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return text;
    }
    if (c == '\\') {
      if (++i == s.size() || (s[i] != '\\' && s[i] != '"')) return std::nullopt;
      c = s[i];
    }
    text.push_back(c);
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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

std::optional<RegistryValue> ParseData(std::string_view data) {
  if (!data.empty() && data.front() == '"') {
    auto text = TakeQuoted(data);
    if (!text || !Trim(data).empty()) return std::nullopt;
    return RegistryValue{std::move(*text)};
  }
  if (Upper(data.substr(0, kDwordPrefix.size())) == kDwordPrefix) {
    if (auto number = ParseDword(data.substr(kDwordPrefix.size()))) return RegistryValue{*number};
  }
  return std::nullopt;
}

// One value line, trimmed: its name and value, or empty when malformed.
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

}  // namespace

std::optional<RegistryKey> RegistryKey::Open(RootKey root, const std::string& subKey) {
  const auto file = ReadWholeFile(RegistryStorePath());
  if (!file) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  // What regedit writes by default; read as the same text saved as UTF-8.
  std::string utf8;
  if (text.substr(0, kUtf16LeByteOrderMark.size()) == kUtf16LeByteOrderMark) {
    utf8 = Utf16LeToUtf8(text.substr(kUtf16LeByteOrderMark.size()));
    text = utf8;
  } else if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }

  const std::string wanted = ComparablePath(std::string(RootName(root)) + "\\" + subKey);
  RegistryKey key;
  bool headerSeen = false;
  bool exists = false;
  bool inKey = false;
  bool spoiled = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty()) continue;
    if (!headerSeen) {
      if (line != kHeaderVersion5 && line != kHeaderVersion4) return std::nullopt;
      headerSeen = true;
    } else if (line.front() == ';') {
      continue;
    } else if (line.front() == '[') {
      inKey = false;
      if (line.size() >= 2 && line.back() == ']') {
        const std::string path = ComparablePath(line.substr(1, line.size() - 2));
        inKey = path == wanted;
        exists = exists || IsAtOrBelow(path, wanted);
      }
    } else if (inKey && !spoiled) {
      if (auto value = ParseValueLine(line)) {
        key.values_.insert_or_assign(Upper(value->first), std::move(value->second));
      } else {
        spoiled = true;
      }
    }
  }
  if (!exists) return std::nullopt;
  if (spoiled) key.values_.clear();
  return key;
}

std::optional<RegistryValue> RegistryKey::Query(const std::string& name) const {
  const auto it = values_.find(Upper(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> RegistryKey::QueryString(const std::string& name) const {
  const auto value = Query(name);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&*value)) return *text;
  return std::nullopt;
}

std::string RegistryStorePath() {
  if (const char* store = std::getenv("TOLVEX3D_REGISTRY"); store != nullptr && *store != '\0') return store;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base
  // directory rules say.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    return std::string(config) + "/tolvex3d/registry.reg";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.config/tolvex3d/registry.reg";
  }
  return {};
}

}  // namespace platform
