/*
 * Reads settings from INI files: single values by section and key, and the list of section names.
 * Each call reads the whole file afresh, and ForEachLine hands it line by line through ParseLine
 * to a visitor, which FindValue and ReadSectionNameList supply. Parsed names and values are views
 * into the file's bytes, so those bytes must outlive them; results are copied out before the
 * functions return. Section and key names match without regard to ASCII case.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/shared_file.h"

namespace platform {

namespace {

// Includes the terminating 0, so ReadProfileString returns at most 1022 characters and cuts longer
// values.
constexpr std::uint32_t kSettingsBufferSize = 1023;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII only: names are compared byte for byte beyond it, whatever the
// process's locale.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

// Takes off one pair of matching quotes; a lone quote or a mixed pair stays part of the value.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The views point into the parsed text and own nothing. Blank lines, comments and lines without
// '=' are Other.
struct IniLine {
  enum class Kind { Other, Section, Key };
  Kind kind = Kind::Other;
  std::string_view name;
  std::string_view value;
};

IniLine ParseLine(std::string_view line) {
  // Lines are split at the line feed alone, so a CRLF file leaves a carriage return here.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  line = Trim(line);
  if (line.empty() || line.front() == ';') return {};
  if (line.front() == '[') {
    // The name is everything up to the ']', blanks included: the general
    // settings section of an empty settings name is "[Display Settings - ]".
    line.remove_prefix(1);
    // Without a ']' the rest of the line is the name; text after a ']' is ignored.
    return {IniLine::Kind::Section, line.substr(0, line.find(']')), {}};
  }
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  // The first '=' splits the line, so a value may contain more of them. Trimming comes before
  // unquoting, which lets quotes protect outer blanks: key = " a " keeps both blanks around the a.
  return {IniLine::Kind::Key, Trim(line.substr(0, equals)), Unquote(Trim(line.substr(equals + 1)))};
}

// Calls visit(IniLine) for each line until it returns false.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  // A last line without a line feed is still visited, while a line feed at the very end adds no
  // empty line.
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (!visit(ParseLine(text.substr(0, end)))) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Empty when the key is absent, which differs from a key with an empty value. The first match
// wins, and a later section of the same name is not searched.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section, std::string_view key) {
  std::optional<std::string_view> found;
  bool inSection = false;
  ForEachLine(text, [&](const IniLine& line) {
    if (line.kind == IniLine::Kind::Section) {
      if (inSection) return false;  // the first section of that name has ended
      inSection = EqualNoCase(line.name, section);
    } else if (line.kind == IniLine::Kind::Key && inSection && EqualNoCase(line.name, key)) {
      found = line.value;
      return false;
    }
    return true;
  });
  return found;
}

// Names compared without regard to ASCII case, for the set of names seen.
struct NoCaseHash {
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull;  // FNV-1a
    // Hashes the upper-cased bytes, because names that NoCaseEqual calls equal must have equal
    // hashes.
    for (char c : s) h = (h ^ static_cast<unsigned char>(UpperAscii(c))) * 1099511628211ull;
    return h;
  }
};
struct NoCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};

// Drops trailing blanks but keeps leading ones; null counts as empty text.
std::string_view DefaultText(const char* defaultText) {
  if (defaultText == nullptr) return {};
  std::string_view text = defaultText;
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// Returns the length copied, without the terminating 0. Text that does not fit is cut: "colour"
// into 5 bytes gives "colo" and 4. A file that cannot be read gives the default, as a missing key
// does.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                       std::uint32_t bufferSize, const char* path) {
  assert(section != nullptr && key != nullptr && path != nullptr);
  if (bufferSize == 0) return 0;
  assert(buffer != nullptr);
  const auto file = ReadWholeFile(path);
  std::optional<std::string_view> value;
  if (file) value = FindValue(AsText(*file), section, key);
  // A key that is present with an empty value gives empty text, not the default.
  const std::string_view text = value ? *value : DefaultText(defaultText);
  const std::size_t length = std::min<std::size_t>(text.size(), bufferSize - 1);
  // std::copy_n rather than memcpy: an empty text may have no data pointer.
  std::copy_n(text.data(), length, buffer);
  buffer[length] = '\0';
  return static_cast<std::uint32_t>(length);
}

std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultText,
                              const std::string& path) {
  std::vector<char> buffer(kSettingsBufferSize);
  const std::uint32_t length = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultText.c_str(),
                                                        buffer.data(), kSettingsBufferSize, path.c_str());
  return std::string(buffer.data(), length);
}

// Each name is followed by a 0 byte, in file order; the closing second 0 is left to
// CopySectionNameList. Repeated names appear once, in their first spelling, and empty ones are
// left out.
std::string ReadSectionNameList(const char* path) {
  assert(path != nullptr);
  const auto file = ReadWholeFile(path);
  std::string list;
  if (!file) return list;
  // A set of the names seen keeps this linear in the file's size, however
  // many sections it has.
  std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual> seen;
  ForEachLine(AsText(*file), [&](const IniLine& line) {
    if (line.kind == IniLine::Kind::Section && !line.name.empty() && seen.insert(line.name).second) {
      list.append(line.name);
      list.push_back('\0');
    }
    return true;
  });
  return list;
}

// Returns the bytes copied, without the final 0. The names "One" and "Two" make a list of 8 bytes:
// a buffer of 9 takes it whole and returns 8, while one of 8 keeps 6 bytes, "One", 0, "Tw", then
// two 0 bytes, and returns 6.
std::uint32_t CopySectionNameList(const std::string& list, char* buffer, std::uint32_t bufferSize) {
  if (bufferSize == 0) return 0;
  assert(buffer != nullptr);
  if (list.size() < bufferSize) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<std::uint32_t>(list.size());
  }
  // One byte cannot hold the two closing zeros, so only an empty string is stored.
  if (bufferSize < 2) {
    buffer[0] = '\0';
    return 0;
  }
  const std::uint32_t kept = bufferSize - 2;
  std::memcpy(buffer, list.data(), kept);
  buffer[kept] = '\0';
  buffer[kept + 1] = '\0';
  return kept;
}

std::uint32_t GetPrivateProfileSectionNamesA(char* buffer, std::uint32_t bufferSize, const char* path) {
  assert(path != nullptr);
  // Checked before the file is read, since nothing could be stored anyway.
  if (bufferSize == 0) return 0;
  return CopySectionNameList(ReadSectionNameList(path), buffer, bufferSize);
}

}  // namespace platform
