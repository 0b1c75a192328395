// Writers for the binary files of a user-data folder, and a folder that the
// registry store points at, for tests of the import and of the host's
// import command.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace testing_support {

// The values as little-endian int32s, back to back.
std::string Int32s(const std::vector<std::int32_t>& values);

// One 16-byte "WayPoint.bin" record; coordinates in 1/256 metre.
struct WaypointRow {
  std::int32_t number = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t mark = 0;
};
std::string WaypointFile(const std::vector<WaypointRow>& rows);

// One "Path.bin" record: Id, StartValue, EndValue, N, the points, then the
// trailing byte. N is points.size() unless count gives another value to
// write (the points written stay those given).
struct RouteRow {
  using Points = std::vector<std::pair<std::int32_t, std::int32_t>>;
  RouteRow(std::int32_t routeId, std::int32_t start, std::int32_t end, Points routePoints = {},
           std::optional<std::int32_t> writtenCount = std::nullopt)
      : id(routeId), startValue(start), endValue(end), points(std::move(routePoints)), count(writtenCount) {}

  std::int32_t id;
  std::int32_t startValue;
  std::int32_t endValue;
  Points points;
  std::optional<std::int32_t> count;
};
std::string PathFile(const std::vector<RouteRow>& rows);

// A "WP.db" entry: EntrySize, the ignored int32, MediaIndex.
std::string WaypointEntry(std::int32_t entrySize, std::int32_t mediaIndex);
// A "DR.db" entry: EntrySize, the ignored int32, the HasText byte.
std::string RouteEntry(std::int32_t entrySize, std::uint8_t hasText);

// "WPHS" / "WPCat": number, text, 0 byte; the last record's 0 byte is left
// out when lastTerminated is false.
struct TextRow {
  std::int32_t number = 0;
  std::string text;
};
std::string ExtraTextFile(const std::vector<TextRow>& rows, bool lastTerminated = true);

// An index file and its data file built together: Add puts an entry at
// the data file's end and points item n's slot at it. The data file starts
// with four filler bytes so that no real entry sits at offset 0; slots not
// set read 0.
class IndexedEntries {
 public:
  IndexedEntries& Add(std::int32_t n, const std::string& entry);
  // Stores a raw slot value (a negative or far offset, say).
  IndexedEntries& SetSlot(std::int32_t n, std::int32_t offset);
  std::string Index() const;
  const std::string& Data() const { return data_; }

 private:
  std::map<std::int32_t, std::int32_t> slots_;
  std::string data_ = std::string(4, '\x5A');
};

// A .reg text holding one string value, with \ and " escaped as the store
// reads them.
std::string RegistryWithValue(const std::string& key, const std::string& name, const std::string& value);
// A .reg text that points the import at folder.
std::string RegistryWithUserPath(const std::string& folder);

// A user-data folder "<temp>/data/" in a fresh temporary folder, with
// TOLVEX3D_REGISTRY pointing at "<temp>/registry.reg", which names the
// folder, for the life of the object; the variable's earlier value comes
// back afterwards.
class UserDataFixture {
 public:
  UserDataFixture();
  UserDataFixture(const UserDataFixture&) = delete;
  UserDataFixture& operator=(const UserDataFixture&) = delete;

  // The folder with its trailing '/', as the registry value holds it.
  std::string Folder() const { return temp_.path() + "/data/"; }
  // Writes a file of the folder; name is relative, "Media/WPM3M1" say.
  void Write(const std::string& name, const std::string& bytes) const;
  void Remove(const std::string& name) const;
  // Replaces the registry store's contents.
  void WriteRegistry(const std::string& contents) const;
  const std::string& RegistryPath() const { return registryPath_; }
  const TempFolder& Temp() const { return temp_; }

 private:
  TempFolder temp_;
  std::string registryPath_;
  ScopedEnv registryVariable_;
};

}  // namespace testing_support
