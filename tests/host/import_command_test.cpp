// tolvex3d import: the JSON lines it prints, its last line on standard
// error and its errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/command_runner.h"
#include "host/commands.h"
#include "support/user_data_fixture.h"

namespace {

using testing::HasSubstr;
using testing_support::ExtraTextFile;
using testing_support::IndexedEntries;
using testing_support::PathFile;
using testing_support::RegistryWithUserPath;
using testing_support::RegistryWithValue;
using testing_support::RouteEntry;
using testing_support::RouteRow;
using testing_support::UserDataFixture;
using testing_support::WaypointEntry;
using testing_support::WaypointFile;

using Output = testing_support::CommandOutput;

// Adds the command's name, so a test gives only the arguments after it. Errors the command throws
// pass through to the caller, which the last two tests rely on.
Output RunImport(const std::vector<std::string>& args) { return testing_support::RunCommand("import", args); }

TEST(ImportCommand, PrintsEveryCallAsOneJsonLineWithUtf8TextsAndExactNumbers) {
  UserDataFixture fixture;
  // Coordinates come out divided by 256: 2147483647 / 256 is 8388607.99609375 and -2147483648 /
  // 256 is -8388608, so both ends of the 32-bit range must survive exactly. Record 3 is expected
  // first in the output although 7 is written first.
  fixture.Write("WayPoint.bin", WaypointFile({{7, 1, -2147483647 - 1, 0}, {3, 2147483647, 3, 0}}));
  const IndexedEntries waypointTexts = IndexedEntries().Add(7, WaypointEntry(12, 0));
  fixture.Write("WP.idx", waypointTexts.Index());
  fixture.Write("WP.db", waypointTexts.Data());
  // Bytes from 0x80 up are taken as Windows-1252 and printed as UTF-8: 0xBA gives º, 0xE9 é and
  // 0x80 €. The first line without its NAME: label becomes the name, the rest the text, in which
  // CR LF turns into a lone line feed.
  fixture.Write("Media/WPM7M0", "NAME: 47\xBA \"N\" C:\\x\r\nCaf\xE9\r\n\ttab\x01\x80");
  fixture.Write("WPHS", ExtraTextFile({{3, "hs"}}));
  fixture.Write("WPCat", ExtraTextFile({{7, "Hut/Shelter"}}));
  // Row 2 hands its -5 to start_route and its 6 to end_route; its point is scaled like a waypoint,
  // 12345679 / 256 being 48225.30859375. Row 4 has no points and no text, yet still gets both
  // calls.
  fixture.Write("Path.bin", PathFile({RouteRow(2, -5, 6, {{128, 12345679}}), RouteRow(4, 0, 0)}));
  const IndexedEntries routeTexts = IndexedEntries().Add(2, RouteEntry(1, 1));
  fixture.Write("DR.idx", routeTexts.Index());
  fixture.Write("DR.db", routeTexts.Data());
  fixture.Write("Media/PD2MF", "A to B");
  fixture.Write("Media/PD2MB", "B to A");

  const Output output = RunImport({});
  EXPECT_EQ(output.status, 0);
  EXPECT_EQ(output.out,
            R"({"call":"waypoint","x":8388607.99609375,"y":0.01171875,"name":"","text":"3#@#","hs":"hs","category":""})"
            "\n"
            R"({"call":"waypoint","x":0.00390625,"y":-8388608,"name":"47º \"N\" C:\\x","text":"7#@#Café\n\ttab\u0001€","hs":"","category":"Hut/Shelter"})"
            "\n"
            R"({"call":"start_route","value":-5,"text":"A to B\r\nText for other direction\r\nB to A"})"
            "\n"
            R"({"call":"route_point","x":0.5,"y":48225.30859375})"
            "\n"
            R"({"call":"end_route","value":6})"
            "\n"
            R"({"call":"start_route","value":0,"text":""})"
            "\n"
            R"({"call":"end_route","value":0})"
            "\n");
  EXPECT_EQ(output.err, "tolvex3d import: 2 waypoints and 2 routes handed over from " + fixture.Folder() + "\n");
}

TEST(ImportCommand, RegistryOptionChoosesTheStoreForTheRun) {
  UserDataFixture fixture;
  // This route lies in the folder named by the fixture's own store, so a run that ignored
  // --registry would report 1 route instead of 0.
  fixture.Write("Path.bin", PathFile({RouteRow(1, 1, 1)}));
  const std::string other = fixture.Temp().Write("other.reg", RegistryWithUserPath(fixture.Temp().PathOf("empty/")));
  const Output output = RunImport({"--registry", other});
  EXPECT_EQ(output.status, 0);
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err,
            "tolvex3d import: 0 waypoints and 0 routes handed over from " + fixture.Temp().PathOf("empty/") + "\n");
}

TEST(ImportCommand, AFolderWithoutTrailingSeparatorIsNotedAndUsedAsItIs) {
  UserDataFixture fixture;
  fixture.WriteRegistry(RegistryWithUserPath(fixture.Folder() + "old"));
  // Folder and file name are joined as plain strings: a value ending in old, followed by
  // WayPoint.bin, names the file oldWayPoint.bin and not one inside a folder old.
  fixture.Write("oldWayPoint.bin", WaypointFile({{1, 0, 0, 0}}));
  const Output output = RunImport({});
  EXPECT_EQ(output.out,
            R"({"call":"waypoint","x":0,"y":0,"name":"","text":"1#@#","hs":"","category":""})"
            "\n");
  EXPECT_THAT(output.err, HasSubstr("does not end with \"/\""));
  EXPECT_THAT(output.err, testing::EndsWith("1 waypoint and 0 routes handed over from " + fixture.Folder() + "old\n"));
}

// The store as regedit exports it: UTF-16LE with its byte-order mark, CR LF
// lines. ASCII text only.
std::string RegeditExport(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The literal needs its length, 2, because it holds a zero byte that would otherwise end it. A
    // CR is added only where none precedes, so a lone line feed becomes 0D 00 0A 00 and an
    // existing CR LF is not doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) bytes += std::string("\r\0", 2);
    bytes += text[i];
    bytes += '\0';
  }
  return bytes;
}

TEST(ImportCommand, ReadsAStoreExportedByRegedit) {
  UserDataFixture fixture;
  fixture.WriteRegistry(RegeditExport(RegistryWithUserPath(fixture.Folder())));
  fixture.Write("WayPoint.bin", WaypointFile({{1, 0, 0, 0}}));
  const Output output = RunImport({});
  EXPECT_EQ(output.status, 0);
  EXPECT_EQ(output.err, "tolvex3d import: 1 waypoint and 0 routes handed over from " + fixture.Folder() + "\n");
}

TEST(ImportCommand, ControlCharactersOfTheStoreReachTheTerminalEscaped) {
  UserDataFixture fixture;
  // A sequence for red text, then one that sets the window title, ended by the bell. Without a
  // final slash the value is printed twice, in the note and in the last line, and both must be
  // escaped.
  fixture.WriteRegistry(RegistryWithUserPath(fixture.Folder() + "\x1b[31m\x1b]0;title\a"));
  const Output output = RunImport({});
  EXPECT_EQ(output.status, 0);
  EXPECT_EQ(output.err.find('\x1b'), std::string::npos) << output.err;
  EXPECT_EQ(output.err.find('\a'), std::string::npos) << output.err;
  const std::string shown = fixture.Folder() + "\\x1B[31m\\x1B]0;title\\x07";
  EXPECT_THAT(output.err, HasSubstr("note: \"" + shown + "\" does not end with"));
  EXPECT_THAT(output.err, testing::EndsWith("handed over from " + shown + "\n"));
}

struct ErrorCase {
  const char* what;
  std::string registry;  // contents of the store; empty: no store file
  std::string message;
};

TEST(ImportCommand, SaysWhyWhenTheRegistryNamesNoFolder) {
  const std::string key = "Software\\Tolvex Technology\\Tolvex Dizu\\Install";
  // Each case gets one step further than the one before: to the store, the key, the value and at
  // last its contents.
  const ErrorCase cases[] = {
      {"no store", "", "cannot read registry store "},
      {"no key", RegistryWithValue("Software\\Other", "UserPath", "/x/"), "has no key [HKEY_CURRENT_USER\\" + key},
      {"no value", RegistryWithValue(key, "Other", "/x/"), "has no value \"UserPath\" under [HKEY_CURRENT_USER\\"},
      {"an empty value", RegistryWithValue(key, "UserPath", ""), "is empty"},
  };
  for (const ErrorCase& c : cases) {
    UserDataFixture fixture;
    if (c.registry.empty()) {
      // The fixture brings a store of its own, so leaving it unwritten is not enough to have none.
      std::filesystem::remove(fixture.RegistryPath());
    } else {
      fixture.WriteRegistry(c.registry);
    }
    try {
      RunImport({});
      ADD_FAILURE() << c.what << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what;
      EXPECT_THAT(e.what(), HasSubstr(fixture.RegistryPath())) << c.what;
    }
  }
}

TEST(ImportCommand, RejectsArgumentsItDoesNotTake) {
  UserDataFixture fixture;
  EXPECT_THROW(RunImport({"/some/folder"}), host::UsageError);
  EXPECT_THROW(RunImport({"--registry"}), host::UsageError);
  EXPECT_THROW(RunImport({"--folder", "x"}), host::UsageError);
}

}  // namespace
