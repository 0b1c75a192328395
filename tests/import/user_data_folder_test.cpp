/*
 * Checks the steps that lead an import to its data: reading the user data folder from the registry
 * store, joining file names to it, and finding entries through an index file. The folder tests
 * replace the fixture's registry text and read the value back. The lookup tests write small index
 * and data files by hand and open an IndexedDataFile on them. There LookUpEntry gives the offset
 * stored for an item, with 0 meaning no entry, and Entry gives a reader placed at that offset, or
 * null.
 */
#include "import/user_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "import/indexed_data_file.h"
#include "support/user_data_fixture.h"

namespace {

using testing_support::Int32s;
using testing_support::UserDataFixture;

constexpr const char* kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

struct RegistryCase {
  const char* what;
  std::string contents;
  std::string folder;
};

TEST(ReadUserDataFolder, TakesTheValueUpToItsFirstZeroByteOrGivesEmpty) {
  const std::string key = "[HKEY_CURRENT_USER\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\r\n";
  // A dword's bytes are taken in little-endian order: 0x00434241 is stored as 41 42 43 00 and
  // gives "ABC", while 0x41424344 has no 0 byte and gives all four, "DCBA".
  const RegistryCase cases[] = {
      {"a text value", std::string(kHeader) + key + "\"UserPath\"=\"/srv/dizu/\"\r\n", "/srv/dizu/"},
      {"the name in another case", std::string(kHeader) + key + "\"userpath\"=\"/a/\"\r\n", "/a/"},
      {"no separator is added", std::string(kHeader) + key + "\"UserPath\"=\"/srv/dizu\"\r\n", "/srv/dizu"},
      {"a Windows path is kept as it is", std::string(kHeader) + key + "\"UserPath\"=\"C:\\\\Data\\\\\"\r\n",
       "C:\\Data\\"},
      {"no value", std::string(kHeader) + key + "\"Other\"=\"/srv/\"\r\n", ""},
      {"no key", std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"UserPath\"=\"/srv/\"\r\n", ""},
      {"the key under another root",
       std::string(kHeader) +
           "[HKEY_LOCAL_MACHINE\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\r\n\"UserPath\"=\"/srv/\"\r\n",
       ""},
      {"a store that is not a registry file", "just text\r\n", ""},
      // The type is ignored: a dword's four bytes are taken, up to a 0.
      {"a dword holding a 0 byte", std::string(kHeader) + key + "\"UserPath\"=dword:00434241\r\n", "ABC"},
      {"a dword without a 0 byte", std::string(kHeader) + key + "\"UserPath\"=dword:41424344\r\n", "DCBA"},
  };
  for (const RegistryCase& c : cases) {
    UserDataFixture fixture;
    fixture.WriteRegistry(c.contents);
    EXPECT_EQ(dbimport::ReadUserDataFolder(), c.folder) << c.what;
  }
}

TEST(ReadUserDataFolder, AMissingStoreGivesEmptyAndAChangeIsSeenAtTheNextRead) {
  UserDataFixture fixture;
  // The fixture starts with a registry that names its own folder, so the later results show that
  // no earlier value is kept.
  EXPECT_EQ(dbimport::ReadUserDataFolder(), fixture.Folder());
  fixture.WriteRegistry(testing_support::RegistryWithUserPath("/elsewhere/"));
  EXPECT_EQ(dbimport::ReadUserDataFolder(), "/elsewhere/");
  std::filesystem::remove(fixture.RegistryPath());
  EXPECT_EQ(dbimport::ReadUserDataFolder(), "");
}

// The two parts are joined as they are, so a folder stored without its final separator runs into
// the file name.
TEST(ImportFilePath, PutsTheNameRightAfterTheFolderAndMapsTheMediaSeparator) {
  EXPECT_EQ(dbimport::ImportFilePath("/d/", "WayPoint.bin"), "/d/WayPoint.bin");
  EXPECT_EQ(dbimport::ImportFilePath("/d", "WayPoint.bin"), "/dWayPoint.bin");
  EXPECT_EQ(dbimport::ImportFilePath("", "WayPoint.bin"), "WayPoint.bin");
  EXPECT_EQ(dbimport::ImportFilePath("/d/", "Media\\WPM12M3"), "/d/Media/WPM12M3");
  EXPECT_EQ(dbimport::ImportFilePath("", "Media\\PD4MF"), "Media/PD4MF");
  // Only the relative name is rewritten: the folder is the user's, as stored.
  EXPECT_EQ(dbimport::ImportFilePath("C:\\Data\\", "Media\\PD4MB"), "C:\\Data\\Media/PD4MB");
}

TEST(LookUpEntry, EachLookupStandsAloneAndTheFileLengthBoundsTheIndex) {
  UserDataFixture fixture;
  // Items 1 and 2, then half a slot for item 3.
  fixture.Write("WP.idx", Int32s({40, 0x7FFFFFFF}) + std::string("\x10\x00", 2));
  dbimport::IndexedDataFile texts(fixture.Folder() + "WP.idx", fixture.Folder() + "WP.db");
  EXPECT_EQ(texts.LookUpEntry(2), 0x7FFFFFFF);
  EXPECT_EQ(texts.LookUpEntry(3), 0);  // partly beyond the end
  EXPECT_EQ(texts.LookUpEntry(4), 0);
  // The slot's position, 4 * (0x7FFFFFFF - 1), does not fit 32 bits and would wrap to -8 there.
  EXPECT_EQ(texts.LookUpEntry(0x7FFFFFFF), 0);  // far beyond the end
  EXPECT_EQ(texts.LookUpEntry(1), 40);
  EXPECT_EQ(texts.Entry(1), nullptr) << "WP.db is missing, so no entry can be read";
}

TEST(LookUpEntry, AMissingIndexLeavesEveryItemWithoutAnEntry) {
  UserDataFixture fixture;
  // The data file has readable bytes at offset 0, so a null entry shows that offset 0 is not
  // followed.
  fixture.Write("WP.db", std::string(64, '\x05'));
  dbimport::IndexedDataFile texts(fixture.Folder() + "WP.idx", fixture.Folder() + "WP.db");
  EXPECT_EQ(texts.LookUpEntry(1), 0);
  EXPECT_EQ(texts.Entry(1), nullptr);
}

TEST(LookUpEntry, ANegativeOffsetGivesNoEntryAndTheNextEntryStillReads) {
  UserDataFixture fixture;
  // Item 2's offset of 4 skips the first number in the data file and lands on 99.
  fixture.Write("WP.idx", Int32s({-4, 4}));
  fixture.Write("WP.db", Int32s({0, 99}));
  dbimport::IndexedDataFile texts(fixture.Folder() + "WP.idx", fixture.Folder() + "WP.db");
  EXPECT_EQ(texts.Entry(1), nullptr);
  dbimport::RecordReader* entry = texts.Entry(2);
  ASSERT_NE(entry, nullptr);
  std::int32_t value = 0;
  EXPECT_TRUE(entry->ReadInt32(value));
  EXPECT_EQ(value, 99);
  EXPECT_FALSE(entry->ReadInt32(value)) << "the data file ends there";
}

}  // namespace
