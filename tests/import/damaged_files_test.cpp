// Damaged import files: every file cut at every length, and files of random
// bytes. The import must end, hand over only what whole records hold and
// never read past a file's end (the suite also runs under the sanitizers).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "import/import_recorder.h"
#include "support/user_data_fixture.h"

namespace {

using import_testing::ImportCalls;
using testing_support::ExtraTextFile;
using testing_support::IndexedEntries;
using testing_support::Int32s;
using testing_support::PathFile;
using testing_support::RouteEntry;
using testing_support::RouteRow;
using testing_support::UserDataFixture;
using testing_support::WaypointEntry;
using testing_support::WaypointFile;
using testing_support::WaypointRow;

// Waypoints in ascending order in their file, so that a cut keeps the
// first ones; routes of different lengths.
const std::vector<WaypointRow> kWaypoints = {{1, 256, 512, 0}, {2, -256, 0, 7}, {5, 1, 2, 0}, {9, 0, 0, 0}};
// The first number ties a route to its texts, so the two routes numbered 1 share one; the other
// two numbers come back in the start and end calls. With 2, 0 and 1 points the records differ in
// length.
const std::vector<RouteRow> kRoutes = {
    RouteRow(1, 10, 11, {{256, 256}, {512, 512}}),
    RouteRow(3, 30, 31),
    RouteRow(1, 40, 41, {{0, 0}}),
};

// WayPoint.bin has to stay the first entry, because the waypoint cut test takes its bytes from
// files[0]. Keeping the bytes in a list lets a test cut one file and later put it back whole.
std::vector<std::pair<std::string, std::string>> FullFolderFiles() {
  // The second argument of an entry is the last digit of the media file's name: WaypointEntry(12,
  // 4) under number 2 goes with Media/WPM2M4.
  const IndexedEntries waypointTexts = IndexedEntries()
                                           .Add(1, WaypointEntry(12, 0))
                                           .Add(2, WaypointEntry(12, 4))
                                           .Add(5, WaypointEntry(12, 1))
                                           .Add(9, WaypointEntry(12, 2));
  const IndexedEntries routeTexts = IndexedEntries().Add(1, RouteEntry(9, 1)).Add(3, RouteEntry(9, 1));
  return {
      {"WayPoint.bin", WaypointFile(kWaypoints)},
      {"WP.idx", waypointTexts.Index()},
      {"WP.db", waypointTexts.Data()},
      {"Media/WPM1M0", "NAME: One\r\nfirst\r\nline"},
      {"Media/WPM2M4", "Plain two"},
      {"Media/WPM5M1", "name: Five"},
      {"Media/WPM9M2", "NAME: \nnine"},
      {"WPHS", ExtraTextFile({{1, "hs one"}, {9, "hs nine"}, {2, "hs two"}}, false)},
      {"WPCat", ExtraTextFile({{5, "cat five"}, {1, "cat one"}})},
      {"Path.bin", PathFile(kRoutes)},
      {"DR.idx", routeTexts.Index()},
      {"DR.db", routeTexts.Data()},
      {"Media/PD1MF", "there\r\n"},
      {"Media/PD1MB", "back"},
      {"Media/PD3MF", "three"},
  };
}

void WriteAll(const UserDataFixture& fixture, const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, bytes] : files) fixture.Write(name, bytes);
}

bool IsWaypoint(const std::string& line) { return line.rfind("waypoint ", 0) == 0; }

// A call without its texts: the position, and the number a waypoint's text
// starts with; what a damaged text file must leave alone.
std::string Skeleton(const std::string& line) {
  if (IsWaypoint(line)) {
    // The 7 steps over " text=[" to the number. A line "waypoint 10 -10 name=[Church]
    // text=[12#@#Church tower] ..." becomes "waypoint 10 -10 #12", so the number is still
    // compared.
    const std::size_t text = line.find(" text=[") + 7;
    return line.substr(0, line.find(" name=[")) + " #" + line.substr(text, line.find("#@#", text) - text);
  }
  // The first " [" opens the text, so "start 10 [there]" becomes "start 10" whatever the text
  // holds. Point and end lines carry no text and are compared whole.
  if (line.rfind("start ", 0) == 0) return line.substr(0, line.find(" ["));
  return line;
}

std::vector<std::string> Skeletons(const std::vector<std::string>& calls) {
  std::vector<std::string> result;
  for (const std::string& call : calls) result.push_back(Skeleton(call));
  return result;
}

TEST(DamagedFiles, ACutWaypointFileKeepsTheWholeRecordsBeforeTheCut) {
  UserDataFixture fixture;
  const auto files = FullFolderFiles();
  WriteAll(fixture, files);
  const std::vector<std::string> full = ImportCalls();
  // The 9 are the route calls: a start and an end for each of 3 routes, and 3 points in all. The
  // iterator sums below rely on this size.
  ASSERT_EQ(full.size(), kWaypoints.size() + 9);
  const std::string file = files[0].second;
  for (std::size_t length = 0; length <= file.size(); ++length) {
    fixture.Write("WayPoint.bin", file.substr(0, length));
    // A waypoint record takes 16 bytes, and the division drops one that is only begun: a cut at 40
    // expects 2 waypoints, then all the route calls.
    const std::size_t whole = length / 16;
    std::vector<std::string> expected(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(whole));
    expected.insert(expected.end(), full.begin() + static_cast<std::ptrdiff_t>(kWaypoints.size()), full.end());
    EXPECT_EQ(ImportCalls(), expected) << "cut at " << length;
  }
}

TEST(DamagedFiles, ACutPathFileKeepsTheWholeRecordsBeforeTheCut) {
  UserDataFixture fixture;
  const auto files = FullFolderFiles();
  WriteAll(fixture, files);
  const std::vector<std::string> full = ImportCalls();
  // Where each route's record ends in the file, and its calls.
  std::vector<std::size_t> recordEnds;
  std::vector<std::size_t> callEnds;
  std::size_t end = 0;
  std::size_t call = kWaypoints.size();
  for (const RouteRow& route : kRoutes) {
    // Both totals grow as they are stored: 17 bytes for a route and 8 for each point give record
    // ends 33, 50 and 75.
    recordEnds.push_back(end += 17 + 8 * route.points.size());
    // A start, an end and the points make call ends 8, 10 and 13, counted on from the 4 waypoints.
    callEnds.push_back(call += 2 + route.points.size());
  }
  const std::string file = PathFile(kRoutes);
  ASSERT_EQ(file.size(), recordEnds.back());
  for (std::size_t length = 0; length <= file.size(); ++length) {
    fixture.Write("Path.bin", file.substr(0, length));
    std::size_t calls = kWaypoints.size();
    // A route counts once its whole record fits: at length 60 the ends 33 and 50 fit and 75 does
    // not, so 10 calls are expected. A route cut in its middle gives not even its start.
    for (std::size_t i = 0; i < kRoutes.size() && recordEnds[i] <= length; ++i) calls = callEnds[i];
    const std::vector<std::string> expected(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(calls));
    EXPECT_EQ(ImportCalls(), expected) << "cut at " << length;
  }
}

TEST(DamagedFiles, ACutTextFileChangesOnlyTexts) {
  UserDataFixture fixture;
  const auto files = FullFolderFiles();
  WriteAll(fixture, files);
  const std::vector<std::string> fullSkeleton = Skeletons(ImportCalls());
  for (const auto& [name, bytes] : files) {
    if (name == "WayPoint.bin" || name == "Path.bin") continue;
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      fixture.Write(name, bytes.substr(0, length));
      EXPECT_EQ(Skeletons(ImportCalls()), fullSkeleton) << name << " cut at " << length;
    }
    // Restores the file before the next one is cut, so that just one file is damaged at a time.
    fixture.Write(name, bytes);
  }
}

TEST(DamagedFiles, AHugePointCountEndsAtTheEndOfTheFile) {
  UserDataFixture fixture;
  // The record claims 0x7FFFFFFF points but has one, followed by filler with room for 125 more. At
  // 8 bytes a point the claim comes to about 16 GiB, too much for a 32-bit size.
  fixture.Write("Path.bin", PathFile({RouteRow(1, 1, 1, {{256, 0}}, 0x7FFFFFFF)}) + std::string(1000, '\x01'));
  EXPECT_THAT(ImportCalls(), testing::IsEmpty());
}

// Mostly small numbers, so that counts, offsets and numbers often mean
// something, with stray single bytes that shift every later field.
std::string RandomRecords(std::mt19937& random, std::size_t maxWords) {
  std::string bytes;
  const std::size_t words = random() % (maxWords + 1);
  for (std::size_t i = 0; i < words; ++i) {
    switch (random() % 4) {
      case 0:
        bytes += Int32s({static_cast<std::int32_t>(random())});
        break;
      case 1:
        bytes.push_back(static_cast<char>(random()));
        break;
      default:
        // Two draws in four land here and give -4 to 35. The cast to signed comes before the
        // subtraction, as an unsigned draw would wrap instead of going below zero.
        bytes += Int32s({static_cast<std::int32_t>(random() % 40) - 4});
    }
  }
  return bytes;
}

std::string RandomText(std::mt19937& random) {
  std::string text(random() % 40, '\0');
  // About one byte in three is a carriage return, a line feed, a Ctrl+Z (0x1A) or a zero byte,
  // where a text reader is likeliest to split or stop.
  for (char& c : text) c = random() % 3 == 0 ? "\r\n\x1A\0"[random() % 4] : static_cast<char>(random());
  return text;
}

// What any import must hand over: waypoints first, in strictly ascending
// positive number, then routes each made of start, points and end; never
// more records than their files have room for.
testing::AssertionResult WellFormed(const std::vector<std::string>& calls, std::size_t waypointFileSize,
                                    std::size_t pathFileSize) {
  std::size_t i = 0;
  // Starting from 0 makes a first number of 0 or below fail; a repeated number fails as well.
  long long lastNumber = 0;
  for (; i < calls.size() && IsWaypoint(calls[i]); ++i) {
    const std::size_t text = calls[i].find(" text=[") + 7;
    const long long number = std::atoll(calls[i].c_str() + text);
    if (number <= lastNumber) return testing::AssertionFailure() << "waypoint out of order: " << calls[i];
    lastNumber = number;
  }
  if (i * 16 > waypointFileSize) return testing::AssertionFailure() << i << " waypoints from " << waypointFileSize;
  std::size_t routes = 0;
  while (i < calls.size()) {
    // The index moves on inside the condition, hence calls[i - 1] in the message. A waypoint line
    // after the first route fails here too.
    if (calls[i++].rfind("start ", 0) != 0) return testing::AssertionFailure() << "no start: " << calls[i - 1];
    while (i < calls.size() && calls[i].rfind("point ", 0) == 0) ++i;
    if (i == calls.size() || calls[i++].rfind("end ", 0) != 0) return testing::AssertionFailure() << "no end";
    ++routes;
  }
  if (routes * 17 > pathFileSize) return testing::AssertionFailure() << routes << " routes from " << pathFileSize;
  return testing::AssertionSuccess();
}

TEST(DamagedFiles, FilesOfRandomBytesImportWithoutHarm) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // The standard fixes the sequence of mt19937, so the seed in a failure message makes the same
    // files again, as long as the order of the draws below stays the same.
    std::mt19937 random(seed);
    UserDataFixture fixture;
    const std::string waypoints = RandomRecords(random, 120);
    const std::string paths = RandomRecords(random, 120);
    fixture.Write("WayPoint.bin", waypoints);
    fixture.Write("Path.bin", paths);
    for (const char* name : {"WP.idx", "WP.db", "WPHS", "WPCat", "DR.idx", "DR.db"})
      fixture.Write(name, RandomRecords(random, 60));
    for (int n = 1; n <= 6; ++n) {
      fixture.Write("Media/PD" + std::to_string(n) + "MF", RandomText(random));
      fixture.Write("Media/PD" + std::to_string(n) + "MB", RandomText(random));
      for (int m = -1; m <= 3; ++m)
        fixture.Write("Media/WPM" + std::to_string(n) + "M" + std::to_string(m), RandomText(random));
    }
    const std::vector<std::string> calls = ImportCalls();
    EXPECT_TRUE(WellFormed(calls, waypoints.size(), paths.size())) << "seed " << seed;
    EXPECT_EQ(ImportCalls(), calls) << "seed " << seed << ": a second import differs";
  }
}

}  // namespace
