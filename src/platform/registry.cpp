/*
 * Open reads the whole store, turns UTF-16LE into UTF-8 and walks the lines once, gathering the
 * wanted key's values in a map. Query and QueryString look in that map alone, so later changes to
 * the file do not show in an open key. Names pass through Upper both when stored and when looked
 * up, which makes them match without regard to ASCII case.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/reg_format.h"
#include "platform/shared_file.h"
#include "platform/unicode.h"

namespace platform {

using namespace reg;

std::optional<RegistryKey> RegistryKey::Open(RootKey root, const std::string& subKey) {
  const auto file = ReadWholeFile(RegistryStorePath());
  if (!file) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  // What regedit writes by default; read as the same text saved as UTF-8.
  std::string utf8;
  if (text.substr(0, kUtf16LeByteOrderMark.size()) == kUtf16LeByteOrderMark) {
    utf8 = Utf16LeToUtf8(text.substr(kUtf16LeByteOrderMark.size()));
    // text now views utf8, which is declared outside this branch to outlive the loop below.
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
    // Comes before the comment test, so a ';' line ahead of the header makes Open return empty.
    if (!headerSeen) {
      if (line != kHeaderVersion5 && line != kHeaderVersion4) return std::nullopt;
      headerSeen = true;
    } else if (line.front() == ';') {
      continue;
    } else if (line.front() == '[') {
      inKey = false;
      if (const auto path = KeyLinePath(line)) {
        inKey = *path == wanted;
        // A key below counts too: with only A\B\C in the file, A\B opens without values.
        exists = exists || IsAtOrBelow(*path, wanted);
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
  // spoiled is never reset, so one bad line also voids values read before it and in other parts of
  // the key.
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
  // A variable set to nothing counts as unset, and the next rule applies.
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
