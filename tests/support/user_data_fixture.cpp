/*
 * Builds the import's binary files as byte strings and puts them where the importer will look. The
 * record writers choose only the order of fields and leave the byte layout of integers to Int32s.
 * Counts, sizes and offsets can be given freely, even at odds with the data, which lets a test
 * make damaged files. UserDataFixture writes the results under data/, beside the registry text
 * that names that folder.
 */
#include "support/user_data_fixture.h"

#include <stdlib.h>

#include <filesystem>

#include "import/user_data_folder.h"

namespace testing_support {

// Shifting an unsigned copy makes the bytes independent of the host's byte order: 258 gives 02 01
// 00 00 and -2 gives FE FF FF FF.
std::string Int32s(const std::vector<std::int32_t>& values) {
  std::string bytes;
  for (const std::int32_t value : values) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  }
  return bytes;
}

std::string WaypointFile(const std::vector<WaypointRow>& rows) {
  std::string bytes;
  for (const WaypointRow& row : rows) bytes += Int32s({row.number, row.x, row.y, row.mark});
  return bytes;
}

std::string PathFile(const std::vector<RouteRow>& rows) {
  std::string bytes;
  for (const RouteRow& row : rows) {
    // Two points with count 5 write a 5 but only two points. The record is 16 + 2 * 8 + 1 = 33
    // bytes either way.
    const auto count = row.count.value_or(static_cast<std::int32_t>(row.points.size()));
    bytes += Int32s({row.id, row.startValue, row.endValue, count});
    for (const auto& [x, y] : row.points) bytes += Int32s({x, y});
    // Not 0, so that a reader that took it for the next record's Id would
    // not stop there.
    bytes.push_back('\x7F');
  }
  return bytes;
}

std::string WaypointEntry(std::int32_t entrySize, std::int32_t mediaIndex) {
  return Int32s({entrySize, 0x11111111, mediaIndex});
}

std::string RouteEntry(std::int32_t entrySize, std::uint8_t hasText) {
  return Int32s({entrySize, 0x11111111}) + static_cast<char>(hasText);
}

std::string ExtraTextFile(const std::vector<TextRow>& rows, bool lastTerminated) {
  std::string bytes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    bytes += Int32s({rows[i].number}) + rows[i].text;
    if (lastTerminated || i + 1 < rows.size()) bytes.push_back('\0');
  }
  return bytes;
}

// The offset is taken before appending: after the four filler bytes, a first entry of 12 bytes
// sits at 4 and the next at 16. Adding n again repoints its slot and leaves the old bytes in
// place.
IndexedEntries& IndexedEntries::Add(std::int32_t n, const std::string& entry) {
  slots_[n] = static_cast<std::int32_t>(data_.size());
  data_ += entry;
  return *this;
}

IndexedEntries& IndexedEntries::SetSlot(std::int32_t n, std::int32_t offset) {
  slots_[n] = offset;
  return *this;
}

// Item numbers start at 1 and the map is ordered, so its last key is the slot count. Items 1 and 3
// at offsets 4 and 16 give 4, 0, 16.
std::string IndexedEntries::Index() const {
  std::vector<std::int32_t> slots(slots_.empty() ? 0 : static_cast<std::size_t>(slots_.rbegin()->first), 0);
  for (const auto& [n, offset] : slots_) slots[static_cast<std::size_t>(n - 1)] = offset;
  return Int32s(slots);
}

std::string RegistryWithValue(const std::string& key, const std::string& name, const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '\\' || c == '"') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + key + "]\r\n\"" + name + "\"=\"" +
         escaped + "\"\r\n";
}

std::string RegistryWithUserPath(const std::string& folder) {
  return RegistryWithValue(dbimport::kInstallKey, dbimport::kUserPathValue, folder);
}

// Relies on the member order: the folder must exist before the path is built, and the path before
// the variable is set. Destruction runs backwards, so the variable is restored before the folder
// is removed.
UserDataFixture::UserDataFixture()
    : registryPath_(temp_.PathOf("registry.reg")), registryVariable_("TOLVEX3D_REGISTRY", registryPath_.c_str()) {
  std::filesystem::create_directories(Folder() + "Media");
  WriteRegistry(RegistryWithUserPath(Folder()));
}

void UserDataFixture::Write(const std::string& name, const std::string& bytes) const {
  temp_.Write("data/" + name, bytes);
}

void UserDataFixture::Remove(const std::string& name) const { std::filesystem::remove(Folder() + name); }

void UserDataFixture::WriteRegistry(const std::string& contents) const { temp_.Write("registry.reg", contents); }

}  // namespace testing_support
