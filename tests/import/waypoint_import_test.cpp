// The waypoints an import hands over, built from "WayPoint.bin", the
// "WP.idx"/"WP.db" entries, the media files, "WPHS" and "WPCat".
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <climits>
#include <string>

#include "import/import_recorder.h"
#include "support/user_data_fixture.h"

namespace {

using import_testing::BareWaypoint;
using import_testing::ImportCalls;
using testing::ElementsAre;
using testing_support::ExtraTextFile;
using testing_support::IndexedEntries;
using testing_support::Int32s;
using testing_support::UserDataFixture;
using testing_support::WaypointEntry;
using testing_support::WaypointFile;

// Waypoints come out sorted by number, not in file order, and the first record of a number wins.
// Record 0 ends the reading, so the valid record 1 behind it is not seen.
TEST(WaypointFile, AscendingNumbersFirstOfEqualKeptZeroEndsAndBadRecordsSkipped) {
  UserDataFixture fixture;
  // A record is skipped for a negative number, as with -3, or for a fourth value above
  // 2'000'000'000, as with 4. That value has no lower limit here: -1 and INT_MIN are both
  // accepted. This leaves 5, 7, 9 and INT_MAX.
  fixture.Write("WayPoint.bin", WaypointFile({
                                    {9, 256, 512, 0},
                                    {7, -1, 0, 2'000'000'000},
                                    {-3, 256, 256, 0},
                                    {7, 999, 999, 0},  // a second 7: dropped
                                    {4, 0, 0, 2'000'000'001},
                                    {5, 128, -128, -1},
                                    {INT_MAX, INT_MIN, INT_MAX, INT_MIN},
                                    {0, 0, 0, 0},
                                    {1, 0, 0, 0},  // after the end
                                }));
  EXPECT_THAT(ImportCalls(), ElementsAre(BareWaypoint(0.5, -0.5, 5), BareWaypoint(-0.00390625, 0, 7),
                                         BareWaypoint(1, 2, 9),
                                         BareWaypoint(-8388608, 8388607.99609375, INT_MAX)));
}

// The other files only add to waypoints already read. Everything here fits a waypoint 1, down to
// an index slot leading to a valid entry, yet no call is made.
TEST(WaypointFile, AMissingFileGivesNoWaypointsAndTheTextFilesCreateNone) {
  UserDataFixture fixture;
  fixture.Write("WPHS", ExtraTextFile({{1, "hs"}}));
  fixture.Write("WPCat", ExtraTextFile({{1, "cat"}}));
  fixture.Write("WP.idx", Int32s({4}));
  fixture.Write("WP.db", Int32s({0}) + WaypointEntry(12, 0));
  fixture.Write("Media/WPM1M0", "NAME: x\ny");
  EXPECT_THAT(ImportCalls(), ElementsAre());
}

struct MediaCase {
  const char* what;
  std::string content;
  std::string name;
  std::string text;  // without the number prefix
};

TEST(WaypointMediaFile, GivesTheNameAndTextOfItsForm) {
  // The name form needs all six characters of "NAME: ", the space included. The name then runs to
  // the first line feed and the rest is the text; without the prefix everything is text. The
  // content is cut at a 0 byte before this split, so "Well" loses the line feed behind it and has
  // no text. "Start\x1A" and "after" are separate literals because a and f would otherwise be read
  // as further hex digits.
  const MediaCase cases[] = {
      {"name form, CR LF read as LF", "name: Church\r\nOpen daily", "Church", "Open daily"},
      {"letters of the prefix in any case", "NaMe: Hut\nDry", "Hut", "Dry"},
      {"no line feed leaves the text empty", "NAME: Church", "Church", ""},
      {"no space after the colon is the plain form", "NAME:Church", "", "NAME:Church"},
      {"an empty name", "NAME: \nx", "", "x"},
      {"inner line breaks kept as LF", "NAME: Mill\r\none\r\ntwo\r\nthree", "Mill", "one\ntwo\nthree"},
      {"shorter than the prefix", "NAME", "", "NAME"},
      {"plain form", "Plain\r\nmore", "", "Plain\nmore"},
      {"a lone CR stays", "a\rb", "", "a\rb"},
      {"a 0 byte ends the content", std::string("NAME: Well\0Hidden\nno", 20), "Well", ""},
      {"byte 0x1A ends the input", "Start\x1A" "after", "", "Start"},
      {"an empty file", "", "", ""},
      {"code-page bytes are handed on unconverted", "NAME: 47\xBA N\nCaf\xE9", "47\xBA N", "Caf\xE9"},
  };
  for (const MediaCase& c : cases) {
    UserDataFixture fixture;
    fixture.Write("WayPoint.bin", WaypointFile({{12, 256, 256, 0}}));
    // The first 12 is the waypoint number and picks the slot; the second is the EntrySize. Number
    // and MediaIndex together name the media file, here WPM12M3.
    const IndexedEntries entries = IndexedEntries().Add(12, WaypointEntry(12, 3));
    fixture.Write("WP.idx", entries.Index());
    fixture.Write("WP.db", entries.Data());
    fixture.Write("Media/WPM12M3", c.content);
    EXPECT_THAT(ImportCalls(), ElementsAre("waypoint 1 1 name=[" + c.name + "] text=[12#@#" + c.text +
                                           "] hs=[] category=[]"))
        << c.what;
  }
}

struct EntryCase {
  const char* what;
  std::string index;
  std::string data;
  bool named;
};

// Waypoint 2's entry leads to Media/WPM2M-7 or to nothing.
TEST(WaypointEntry, EmptyEntriesAndMissingSlotsGiveNoTexts) {
  // Four bytes ahead of the entry move it to offset 4, since a slot of 0 means that there is no
  // entry.
  const std::string filler = Int32s({0});
  // The second number in each index is waypoint 2's slot. An entry counts from EntrySize 5
  // upwards, unlike a route's, which counts from 1.
  const EntryCase cases[] = {
      {"EntrySize 5 is used", Int32s({0, 4}), filler + WaypointEntry(5, -7), true},
      {"EntrySize 4 is empty", Int32s({0, 4}), filler + WaypointEntry(4, -7), false},
      {"EntrySize 0 is empty", Int32s({0, 4}), filler + WaypointEntry(0, -7), false},
      {"a negative EntrySize is empty", Int32s({0, 4}), filler + WaypointEntry(-5, -7), false},
      {"a slot of 0, even with an entry at offset 0", Int32s({0, 0}), WaypointEntry(12, -7), false},
      {"a slot beyond the end of the index", Int32s({4}), filler + WaypointEntry(12, -7), false},
      {"a slot partly beyond the end", Int32s({4}) + "\x04", filler + WaypointEntry(12, -7), false},
      {"a negative offset", Int32s({0, -4}), filler + WaypointEntry(12, -7), false},
      {"an offset beyond the data file", Int32s({0, 400}), filler + WaypointEntry(12, -7), false},
      {"an entry cut before MediaIndex", Int32s({0, 4}), filler + WaypointEntry(12, -7).substr(0, 10), false},
      {"an entry cut inside EntrySize", Int32s({0, 4}), filler + "\x0C\x00", false},
      {"no data file", Int32s({0, 4}), "", false},
  };
  for (const EntryCase& c : cases) {
    UserDataFixture fixture;
    fixture.Write("WayPoint.bin", WaypointFile({{2, 0, 0, 0}}));
    fixture.Write("WP.idx", c.index);
    // Empty data stands for a missing WP.db, not for an empty one.
    if (!c.data.empty()) fixture.Write("WP.db", c.data);
    // The negative MediaIndex goes into the file name with its sign. The file exists in every
    // case, so a missing name means that the entry was not used.
    fixture.Write("Media/WPM2M-7", "NAME: Named\nText");
    const std::string expected = c.named ? "waypoint 0 0 name=[Named] text=[2#@#Text] hs=[] category=[]"
                                         : BareWaypoint(0, 0, 2);
    EXPECT_THAT(ImportCalls(), ElementsAre(expected)) << c.what;
  }
}

// Waypoint 2 has an entry but no media file, while 5 and 6 have media files but no slots; all
// three end up bare. A lookup that fell back on the previous entry or on MediaIndex 0 would show
// "Five" and "Six".
TEST(WaypointEntry, SlotsBeyondTheIndexGiveNoNamesAndAMissingMediaFileNoTexts) {
  UserDataFixture fixture;
  fixture.Write("WayPoint.bin", WaypointFile({{6, 0, 0, 0}, {5, 0, 0, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}}));
  // Slots for 1 and 2 only; 5 and 6 lie beyond the end of the index.
  const IndexedEntries entries = IndexedEntries().Add(1, WaypointEntry(12, 0)).Add(2, WaypointEntry(12, 0));
  fixture.Write("WP.idx", entries.Index());
  // The additional entry at the end is valid, but no slot points to it, so it must not be found
  // for waypoints 5 and 6.
  fixture.Write("WP.db", entries.Data() + WaypointEntry(12, 0));
  fixture.Write("Media/WPM1M0", "NAME: One\n");
  fixture.Write("Media/WPM5M0", "NAME: Five\n");
  fixture.Write("Media/WPM6M0", "NAME: Six\n");
  EXPECT_THAT(ImportCalls(), ElementsAre("waypoint 0 0 name=[One] text=[1#@#] hs=[] category=[]",
                                         BareWaypoint(0, 0, 2), BareWaypoint(0, 0, 5), BareWaypoint(0, 0, 6)));
}

// Here the last record of a number wins, while in WayPoint.bin the first one does. Records for 99
// and -1 create no waypoint and do not stop the reading, as "second" behind them still arrives.
TEST(WaypointExtraTexts, SetTheirFieldsLaterRecordsWinUnknownNumbersIgnored) {
  UserDataFixture fixture;
  fixture.Write("WayPoint.bin", WaypointFile({{3, 0, 0, 0}, {8, 0, 0, 0}}));
  fixture.Write("WPHS", ExtraTextFile({{3, "first"}, {99, "nobody"}, {-1, "nobody"}, {3, "second"}, {8, ""}}));
  // The last text ends at the end of the file, without its 0 byte.
  fixture.Write("WPCat", ExtraTextFile({{8, "Hut"}, {3, "Church\r\nTower"}}, false));
  // CR LF stays as it is in these texts, though it becomes LF in the media files. The number
  // prefix is there even when a waypoint has no media text.
  EXPECT_THAT(ImportCalls(), ElementsAre("waypoint 0 0 name=[] text=[3#@#] hs=[second] category=[Church\r\nTower]",
                                         "waypoint 0 0 name=[] text=[8#@#] hs=[] category=[Hut]"));
}

TEST(WaypointExtraTexts, ANumberCutShortEndsTheReadingAndKeepsWhatCameBefore) {
  UserDataFixture fixture;
  fixture.Write("WayPoint.bin", WaypointFile({{1, 0, 0, 0}, {2, 0, 0, 0}}));
  // What follows the complete record is less than the four bytes of a number. It begins like a 2,
  // but waypoint 2 gets nothing from it.
  fixture.Write("WPHS", ExtraTextFile({{1, "one"}}) + "\x02\x00");
  EXPECT_THAT(ImportCalls(), ElementsAre("waypoint 0 0 name=[] text=[1#@#] hs=[one] category=[]",
                                         BareWaypoint(0, 0, 2)));
}

// The value works as a plain prefix for every file the import opens, so the media file is looked
// for in "oldMedia" and not in a Media folder below "old".
TEST(UserDataFolderValue, WithoutATrailingSeparatorNamesFilesThatBeginWithIt) {
  UserDataFixture fixture;
  fixture.WriteRegistry(testing_support::RegistryWithUserPath(fixture.Folder() + "old"));
  // Files inside the folder itself are not the ones named.
  fixture.Write("WayPoint.bin", WaypointFile({{1, 0, 0, 0}}));
  fixture.Write("oldWayPoint.bin", WaypointFile({{4, 512, 0, 0}}));
  const IndexedEntries entries = IndexedEntries().Add(4, WaypointEntry(12, 1));
  fixture.Write("oldWP.idx", entries.Index());
  fixture.Write("oldWP.db", entries.Data());
  fixture.Write("oldMedia/WPM4M1", "NAME: Old\nfolder");
  // Waypoint 4 appears with 512 / 256 = 2 as its first coordinate; waypoint 1 would appear if the
  // last part of the value were dropped.
  EXPECT_THAT(ImportCalls(), ElementsAre("waypoint 2 0 name=[Old] text=[4#@#folder] hs=[] category=[]"));
}

}  // namespace
