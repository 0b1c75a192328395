/*
 * Gives collected waypoints their names and descriptions. For each waypoint the index leads to a
 * data entry, the entry yields a media index, and number and index together name the text file.
 * That file's content is then split into Name and Text, or taken as Text alone.
 */
#include "import/waypoint_texts.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "import/indexed_data_file.h"
#include "import/media_text.h"
#include "import/user_data_folder.h"

namespace dbimport {
namespace {

constexpr std::int32_t kLargestEmptyEntrySize = 4;
constexpr std::string_view kNamePrefix = "NAME: ";

// The media index of the waypoint's entry; empty when it has none.
std::optional<std::int32_t> MediaIndexOf(IndexedDataFile& texts, std::int32_t number) {
  RecordReader* entry = texts.Entry(number);
  std::int32_t entrySize = 0;
  // The entry pointer is tested first because Entry returns null for an item without an entry.
  if (!entry || !entry->ReadInt32(entrySize) || entrySize <= kLargestEmptyEntrySize) return std::nullopt;
  std::int32_t ignored = 0;
  std::int32_t mediaIndex = 0;
  if (!entry->ReadInt32(ignored) || !entry->ReadInt32(mediaIndex)) return std::nullopt;
  return mediaIndex;
}

bool HasNamePrefix(const std::string& content) {
  if (content.size() < kNamePrefix.size()) return false;
  for (std::size_t i = 0; i < kNamePrefix.size(); ++i) {
    // Only a to z are folded, whatever the locale.
    char c = content[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kNamePrefix[i]) return false;
  }
  return true;
}

// Content without the prefix leaves Name untouched, and a name without a line feed leaves Text
// untouched.
void TakeMediaContent(const std::string& content, WaypointRecord& waypoint) {
  if (!HasNamePrefix(content)) {
    waypoint.Text = content;
    return;
  }
  // Without a line feed, npos makes the name run to the end.
  const std::size_t lineFeed = content.find('\n');
  // In "NAME: Hut\nOld" the prefix takes 6 characters and the line feed is at 9, so Name gets 3
  // characters, "Hut", and Text gets "Old".
  waypoint.Name = content.substr(kNamePrefix.size(), lineFeed - kNamePrefix.size());
  if (lineFeed != std::string::npos) waypoint.Text = content.substr(lineFeed + 1);
}

}  // namespace

void ReadWaypointTexts(const std::string& userDataFolder, ImportedWaypoints& waypoints) {
  IndexedDataFile texts(ImportFilePath(userDataFolder, "WP.idx"), ImportFilePath(userDataFolder, "WP.db"));
  for (auto& [number, waypoint] : waypoints) {
    const std::optional<std::int32_t> mediaIndex = MediaIndexOf(texts, number);
    // Index 0 is a valid result and still names a file; only a missing index skips the waypoint.
    if (!mediaIndex) continue;
    const std::string mediaName = "Media\\WPM" + std::to_string(number) + "M" + std::to_string(*mediaIndex);
    if (const auto content = ReadMediaText(ImportFilePath(userDataFolder, mediaName))) {
      TakeMediaContent(*content, waypoint);
    }
  }
}

}  // namespace dbimport
