// The whole import: the order of the hand-over, repeated imports, the
// folder read afresh, and a nested call.
#include "import/database_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/import_recorder.h"
#include "support/user_data_fixture.h"

namespace {

using import_testing::BareWaypoint;
using import_testing::Calls;
using import_testing::DuringCallback;
using import_testing::ImportCalls;
using import_testing::RecordingCallbacks;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::ExtraTextFile;
using testing_support::IndexedEntries;
using testing_support::PathFile;
using testing_support::RouteEntry;
using testing_support::UserDataFixture;
using testing_support::WaypointEntry;
using testing_support::WaypointFile;

// A folder with something in every import file.
void WriteFullFolder(const UserDataFixture& fixture) {
  // Number 12 comes before 3 in the file, but the expected calls have 3 first, as waypoints go by
  // ascending number. Coordinates come out divided by 256: 2560 gives 10 and 128 gives 0.5.
  fixture.Write("WayPoint.bin", WaypointFile({{12, 2560, -2560, 0}, {3, 128, 64, 0}}));
  const IndexedEntries waypointTexts = IndexedEntries().Add(12, WaypointEntry(12, 1)).Add(3, WaypointEntry(12, 0));
  fixture.Write("WP.idx", waypointTexts.Index());
  fixture.Write("WP.db", waypointTexts.Data());
  // The NAME line gives the name and the rest the text; waypoint 3 below has a name alone, so its
  // text is just the prefix "3#@#".
  fixture.Write("Media/WPM12M1", "NAME: Church\r\nChurch tower");
  fixture.Write("Media/WPM3M0", "NAME: Bridge");
  fixture.Write("WPHS", ExtraTextFile({{12, "hs12"}}));
  fixture.Write("WPCat", ExtraTextFile({{3, "Crossing"}, {12, "Building"}}));
  // Routes, unlike waypoints, keep their file order: 4 stays ahead of 1. Route 1 has no texts, so
  // its start call shows an empty one.
  fixture.Write("Path.bin", PathFile({{4, 40, 41, {{256, 0}, {512, 0}}}, {1, 10, 11, {}}}));
  const IndexedEntries routeTexts = IndexedEntries().Add(4, RouteEntry(9, 1));
  fixture.Write("DR.idx", routeTexts.Index());
  fixture.Write("DR.db", routeTexts.Data());
  fixture.Write("Media/PD4MF", "A to B");
  fixture.Write("Media/PD4MB", "B to A");
}

const std::vector<std::string> kFullFolderCalls = {
    "waypoint 0.5 0.25 name=[Bridge] text=[3#@#] hs=[] category=[Crossing]",
    "waypoint 10 -10 name=[Church] text=[12#@#Church tower] hs=[hs12] category=[Building]",
    "start 40 [A to B\r\nText for other direction\r\nB to A]",
    "point 1 0",
    "point 2 0",
    "end 41",
    "start 10 []",
    "end 11",
};

TEST(DatabaseImport, HandsOverWaypointsThenRoutesAndTheSameAgainAtTheNextImport) {
  UserDataFixture fixture;
  WriteFullFolder(fixture);
  EXPECT_EQ(ImportCalls(), kFullFolderCalls);
  EXPECT_EQ(ImportCalls(), kFullFolderCalls) << "a second import: no prefix twice, nothing carried over";
}

TEST(DatabaseImport, SaysWhatItHandedOverAndFromWhere) {
  UserDataFixture fixture;
  WriteFullFolder(fixture);
  const dbimport::ImportSummary summary = dbimport::DatabaseImport(RecordingCallbacks(), "");
  EXPECT_TRUE(summary.ran);
  EXPECT_EQ(summary.userDataFolder, fixture.Folder());
  EXPECT_EQ(summary.waypoints, 2u);
  // Counts records, not calls: the 2 routes make 6 calls.
  EXPECT_EQ(summary.routes, 2u);
}

TEST(DatabaseImport, ReadsTheFolderAndItsFilesAfreshAtEveryImport) {
  UserDataFixture fixture;
  WriteFullFolder(fixture);
  ASSERT_EQ(ImportCalls(), kFullFolderCalls);

  // The text files stay, so waypoint 3 keeps its name and category while 12 goes with its record.
  fixture.Write("WayPoint.bin", WaypointFile({{3, 0, 0, 0}}));
  fixture.Remove("Path.bin");
  EXPECT_THAT(ImportCalls(), ElementsAre("waypoint 0 0 name=[Bridge] text=[3#@#] hs=[] category=[Crossing]"));

  // The second folder holds one route and nothing else, so a waypoint call would show that the
  // first folder was still read.
  fixture.Temp().Write("second/Path.bin", PathFile({{8, 1, 2, {}}}));
  fixture.WriteRegistry(testing_support::RegistryWithUserPath(fixture.Temp().PathOf("second/")));
  EXPECT_THAT(ImportCalls(), ElementsAre("start 1 []", "end 2"));
}

TEST(DatabaseImport, IgnoresTheFolderItIsGiven) {
  UserDataFixture fixture;
  WriteFullFolder(fixture);
  // Waypoint 1 exists only in the given folder, so reading that folder would change the calls.
  fixture.Temp().Write("given/WayPoint.bin", WaypointFile({{1, 0, 0, 0}}));
  Calls().clear();
  dbimport::DatabaseImport(RecordingCallbacks(), fixture.Temp().PathOf("given/"));
  EXPECT_EQ(Calls(), kFullFolderCalls);
}

TEST(DatabaseImport, MakesNoCallWithoutImportFilesAndSkipsUnregisteredCallbacks) {
  UserDataFixture fixture;
  EXPECT_THAT(ImportCalls(), IsEmpty());

  WriteFullFolder(fixture);
  // A null callback drops its own calls alone: the points vanish, but the starts and ends around
  // them stay, which are entries 2, 5, 6 and 7.
  process_state::HostCallbacks onlyRoutes = RecordingCallbacks();
  onlyRoutes.waypoint = nullptr;
  onlyRoutes.routeInternalPoint = nullptr;
  Calls().clear();
  dbimport::DatabaseImport(onlyRoutes, "");
  EXPECT_THAT(Calls(), ElementsAre(kFullFolderCalls[2], kFullFolderCalls[5], kFullFolderCalls[6],
                                   kFullFolderCalls[7]));
}

TEST(DatabaseImport, WithoutAFolderValueReadsTheCurrentFolder) {
  UserDataFixture fixture;
  fixture.WriteRegistry("Windows Registry Editor Version 5.00\r\n");
  fixture.Write("WayPoint.bin", WaypointFile({{2, 0, 0, 0}}));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(fixture.Folder());
  const std::vector<std::string> calls = ImportCalls();
  // The current folder belongs to the whole process, so it is put back before the check and later
  // tests find it unchanged.
  std::filesystem::current_path(before);
  EXPECT_THAT(calls, ElementsAre(BareWaypoint(0, 0, 2)));
}

TEST(DatabaseImport, ACallFromInsideItsOwnCallbacksIsRefusedAndMakesNoCall) {
  UserDataFixture fixture;
  WriteFullFolder(fixture);
  std::vector<dbimport::ImportSummary> nested;
  // Runs after each recorded call. A refused import records nothing and so does not set off this
  // action again; one that ran would nest without end.
  DuringCallback() = [&] { nested.push_back(dbimport::DatabaseImport(RecordingCallbacks(), "")); };
  const std::vector<std::string> calls = ImportCalls();
  // The action lives in a static and refers to the local vector, so it must be cleared before the
  // test returns.
  DuringCallback() = nullptr;
  EXPECT_EQ(calls, kFullFolderCalls);
  ASSERT_EQ(nested.size(), kFullFolderCalls.size());
  for (const dbimport::ImportSummary& summary : nested) EXPECT_FALSE(summary.ran);
  EXPECT_EQ(ImportCalls(), kFullFolderCalls) << "once the import is over, the next one runs";
}

TEST(DatabaseImport, RunsAgainAfterACallbackThrew) {
  UserDataFixture fixture;
  WriteFullFolder(fixture);
  // Throws from the first callback, after its line is recorded; the next ImportCalls clears that
  // line, so it cannot reach the last check.
  DuringCallback() = [] { throw std::runtime_error("host failure"); };
  EXPECT_THROW(ImportCalls(), std::runtime_error);
  DuringCallback() = nullptr;
  EXPECT_EQ(ImportCalls(), kFullFolderCalls);
}

// The answer is true in all three states, so a caller cannot tell from it whether there is
// anything to import.
TEST(CheckForSaveFiles, AnswersTrueWhatTheFolderHolds) {
  UserDataFixture fixture;
  std::filesystem::remove(fixture.RegistryPath());
  EXPECT_TRUE(dbimport::CheckForSaveFiles()) << "no registry store";
  fixture.WriteRegistry(testing_support::RegistryWithUserPath(fixture.Folder()));
  EXPECT_TRUE(dbimport::CheckForSaveFiles()) << "an empty folder";
  WriteFullFolder(fixture);
  EXPECT_TRUE(dbimport::CheckForSaveFiles()) << "a full folder";
}

}  // namespace
