// The routes an import hands over, built from "Path.bin", the
// "DR.idx"/"DR.db" entries and the route media files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "import/import_recorder.h"
#include "support/user_data_fixture.h"

namespace {

using import_testing::ImportCalls;
using testing::ElementsAre;
using testing_support::IndexedEntries;
using testing_support::Int32s;
using testing_support::PathFile;
using testing_support::RouteEntry;
using testing_support::UserDataFixture;

// Each record is 17 + 8 * N bytes long, and a negative N counts as no points. The record numbered
// -1 has to be passed over together with its three points, or its point data would be taken for
// the next record.
TEST(PathFile, RoutesInFileOrderDuplicatesKeptEmptyAndSkippedRecordsConsumedWhole) {
  UserDataFixture fixture;
  fixture.Write("Path.bin", PathFile({
                                {9, 10, 11, {{256, 512}, {-1, 0}}},
                                {2, 20, 21, {}},                            // N = 0: 17 bytes
                                {-1, 30, 31, {{1, 1}, {2, 2}, {3, 3}}},     // 41 bytes, skipped
                                {9, 40, 41, {}, -2},                        // N = -2: 17 bytes
                                {5, INT_MIN, INT_MAX, {{INT_MIN, INT_MAX}}},
                                {0, 60, 61, {}},
                                {6, 70, 71, {}},  // after the end
                            }));
  // A record's second and third values come out as the start and end numbers. Coordinates are
  // divided by 256, so -1 gives -0.00390625. INT_MAX gives 8388607.99609375, which needs a double:
  // a float would round it to 8388608.
  EXPECT_THAT(ImportCalls(), ElementsAre("start 10 []", "point 1 2", "point -0.00390625 0", "end 11",  //
                                         "start 20 []", "end 21",                                       //
                                         "start 40 []", "end 41",                                       //
                                         "start -2147483648 []", "point -8388608 8388607.99609375",
                                         "end 2147483647"));
}

TEST(PathFile, ACountBeyondTheFileEndsTheReadingAndKeepsTheRecordsBefore) {
  UserDataFixture fixture;
  // The second record claims INT_MAX points but holds one. Not even its start is reported, so a
  // record must be known to be complete before its first call is made. The claimed length, 8 *
  // INT_MAX, would wrap to -8 in 32 bits.
  fixture.Write("Path.bin", PathFile({{1, 1, 1, {{0, 0}}}, {2, 2, 2, {{256, 256}}, INT_MAX}}));
  EXPECT_THAT(ImportCalls(), ElementsAre("start 1 []", "point 0 0", "end 1"));
}

TEST(PathFile, ARecordWithoutItsLastByteIsDropped) {
  UserDataFixture fixture;
  // The second record takes 17 + 8 = 25 bytes, of which 24 remain.
  const std::string file = PathFile({{1, 1, 1, {}}, {2, 2, 2, {{0, 0}}}});
  fixture.Write("Path.bin", file.substr(0, file.size() - 1));
  EXPECT_THAT(ImportCalls(), ElementsAre("start 1 []", "end 1"));
}

struct RouteEntryCase {
  const char* what;
  std::string entry;
  bool hasTexts;
};

TEST(RouteEntry, EntrySizeAboveZeroAndASetFlagLeadToTheMediaFiles) {
  // Both media files exist in every case, so the entry alone decides the outcome. 0x80 is negative
  // when read as a signed byte, so the flag has to be compared with zero, not tested for being
  // positive.
  const RouteEntryCase cases[] = {
      {"EntrySize 1", RouteEntry(1, 1), true},
      {"any non-zero flag", RouteEntry(9, 0x80), true},
      {"EntrySize 0", RouteEntry(0, 1), false},
      {"EntrySize -5", RouteEntry(-5, 1), false},
      {"HasText 0, though both files exist", RouteEntry(9, 0), false},
      {"an entry cut before HasText", RouteEntry(9, 1).substr(0, 8), false},
  };
  for (const RouteEntryCase& c : cases) {
    UserDataFixture fixture;
    fixture.Write("Path.bin", PathFile({{3, 0, 0, {}}}));
    const IndexedEntries entries = IndexedEntries().Add(3, c.entry);
    fixture.Write("DR.idx", entries.Index());
    fixture.Write("DR.db", entries.Data());
    fixture.Write("Media/PD3MF", "A to B");
    fixture.Write("Media/PD3MB", "B to A");
    EXPECT_THAT(ImportCalls(), ElementsAre(c.hasTexts ? "start 0 [A to B\r\nText for other direction\r\nB to A]"
                                                      : "start 0 []",
                                           "end 0"))
        << c.what;
  }
}

struct ComposedCase {
  const char* what;
  const char* forward;  // null: no "MF" file
  const char* back;     // null: no "MB" file
  std::string started;
};

TEST(RouteTexts, AreComposedWithTheOtherDirectionOnlyWhenThereIsOne) {
  // A missing file and an empty one count the same in either direction. CR LF becomes LF only in
  // what is read from the files: "one\r\ntwo" turns into "one\ntwo", while the heading keeps its
  // own CR LF, even with no forward text before it.
  const ComposedCase cases[] = {
      {"both texts", "A to B", "B to A", "A to B\r\nText for other direction\r\nB to A"},
      {"only the other direction", nullptr, "B to A", "\r\nText for other direction\r\nB to A"},
      {"an empty forward file", "", "B to A", "\r\nText for other direction\r\nB to A"},
      {"no other direction file", "A to B", nullptr, "A to B"},
      {"an empty other direction file", "A to B", "", "A to B"},
      {"no texts", nullptr, nullptr, ""},
      {"CR LF read as LF, 0 byte ends", "one\r\ntwo\0three", "x\x1Ay", "one\ntwo\r\nText for other direction\r\nx"},
  };
  for (const ComposedCase& c : cases) {
    UserDataFixture fixture;
    fixture.Write("Path.bin", PathFile({{4, 7, 8, {}}}));
    const IndexedEntries entries = IndexedEntries().Add(4, RouteEntry(9, 1));
    fixture.Write("DR.idx", entries.Index());
    fixture.Write("DR.db", entries.Data());
    // Only a null pointer leaves the file out; an empty string still creates an empty file.
    if (c.forward) fixture.Write("Media/PD4MF", c.forward);
    if (c.back) fixture.Write("Media/PD4MB", c.back);
    EXPECT_THAT(ImportCalls(), ElementsAre("start 7 [" + c.started + "]", "end 8")) << c.what;
  }
}

// Lookups follow the file order 9, 2, 9, 40, 1 and so jump back and forth in the index. The failed
// one for route 40 must leave nothing behind that keeps route 1 from finding its slot.
TEST(RouteTexts, RoutesOfOneNumberShareTextsAndASlotBeyondTheIndexHidesNoOtherRoute) {
  UserDataFixture fixture;
  fixture.Write("Path.bin", PathFile({{9, 1, 1, {}}, {2, 2, 2, {}}, {9, 3, 3, {}}, {40, 4, 4, {}}, {1, 5, 5, {}}}));
  // Slots for 1, 2 and 9 only; route 40's lies far beyond the end.
  const IndexedEntries entries =
      IndexedEntries().Add(9, RouteEntry(9, 1)).Add(2, RouteEntry(9, 1)).Add(1, RouteEntry(9, 1));
  // Slots are four bytes wide and counted from 1, so route 40's would start at byte 4 * 39 = 156.
  fixture.Write("DR.idx", entries.Index());
  fixture.Write("DR.db", entries.Data());
  fixture.Write("Media/PD9MF", "nine");
  fixture.Write("Media/PD2MB", "two back");
  // With this file present, route 40's empty text can only come from its missing slot.
  fixture.Write("Media/PD40MF", "forty");
  fixture.Write("Media/PD1MF", "one");
  EXPECT_THAT(ImportCalls(), ElementsAre("start 1 [nine]", "end 1",                                   //
                                         "start 2 [\r\nText for other direction\r\ntwo back]", "end 2",  //
                                         "start 3 [nine]", "end 3",                                   //
                                         "start 4 []", "end 4",                                       //
                                         "start 5 [one]", "end 5"));
}

}  // namespace
