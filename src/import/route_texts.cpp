/*
 * Fills in the texts of routes already collected, so the routes must be read first. The data entry
 * only answers whether a route has texts; the texts come from files named after its Id, such as
 * Media/PD12MF and Media/PD12MB for Id 12.
 */
#include "import/route_texts.h"

#include <cstdint>
#include <utility>

#include "import/indexed_data_file.h"
#include "import/media_text.h"
#include "import/user_data_folder.h"

namespace dbimport {
namespace {

bool HasTexts(IndexedDataFile& texts, std::int32_t id) {
  RecordReader* entry = texts.Entry(id);
  std::int32_t entrySize = 0;
  if (!entry || !entry->ReadInt32(entrySize) || entrySize <= 0) return false;
  // This value is read only to reach the flag behind it.
  std::int32_t ignored = 0;
  std::uint8_t hasText = 0;
  return entry->ReadInt32(ignored) && entry->ReadByte(hasText) && hasText != 0;
}

// An unopened file leaves the field as it was, while an empty one clears it.
void TakeMediaText(const std::string& path, std::string& field) {
  if (auto text = ReadMediaText(path)) field = std::move(*text);
}

}  // namespace

void ReadRouteTexts(const std::string& userDataFolder, ImportedRoutes& routes) {
  IndexedDataFile texts(ImportFilePath(userDataFolder, "DR.idx"), ImportFilePath(userDataFolder, "DR.db"));
  for (RouteRecord& route : routes) {
    if (!HasTexts(texts, route.Id)) continue;
    const std::string mediaName = "Media\\PD" + std::to_string(route.Id);
    TakeMediaText(ImportFilePath(userDataFolder, mediaName + "MF"), route.Text);
    TakeMediaText(ImportFilePath(userDataFolder, mediaName + "MB"), route.OtherDirectionText);
  }
}

}  // namespace dbimport
