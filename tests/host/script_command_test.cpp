// tolvex3d script and tolvex3d register/unregister, run in this process on
// the OpenGL module, with a registry store of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/command_runner.h"
#include "host/region/png_file.h"
#include "host/region/sample_landscape.h"
#include "platform/shared_file.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;
using testing_support::CommandOutput;
using testing_support::RunCommand;

// A number as the script prints it: the shortest text that reads back to it.
std::string Json(double value) {
  // The shortest text that reads back to a double is at most 24 characters, as in
  // -2.2250738585072014e-308, so 32 is enough and the error code of to_chars goes unread. to_chars
  // writes no terminating null, which is why the string is built from the end pointer it returns.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// An entry that belongs to no class of the module. The tests compare the store with this text byte
// for byte, so unregistering has to leave the header, blank line and line ends exactly as they
// were.
const std::string kUnrelated =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Kept\"=\"yes\"\n";

// Gives a test its own folder with a registry store in it, and points TOLVEX3D_REGISTRY at that
// store before the test body runs. Commands run without --registry therefore work on this file.
class ScriptCommandTest : public ::testing::Test {
 protected:
  // folder_ and store_ are built by their default initialisers before env_, whatever this list
  // names, so the path is complete when the variable is set. The body then fills the store, before
  // a command can read it.
  ScriptCommandTest() : env_("TOLVEX3D_REGISTRY", store_.c_str()) { folder_.Write("registry.reg", kUnrelated); }

  // The script text goes in as the third argument of RunCommand, with "-" in the place where a
  // script file would be named. args is a copy, so pushing "-" after the options leaves the
  // caller's list alone.
  CommandOutput Script(const std::string& script, std::vector<std::string> args = {}) {
    args.push_back("-");
    return RunCommand("script", args, script);
  }
  // A store that can't be read gives an empty string, which differs from kUnrelated, so a lost
  // file fails the comparison with it.
  std::string Store() const {
    const auto bytes = platform::ReadWholeFile(store_);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  // The order of these three members matters: store_ is derived from folder_, and env_ takes its
  // value from store_. Destruction runs the other way, so env_ goes first and the folder last.
  TempFolder folder_;
  std::string store_ = folder_.PathOf("registry.reg");
  ScopedEnv env_;
};

TEST_F(ScriptCommandTest, RunsAShortScriptWithExactOutputAndItsFailures) {
  const std::string script =
      "# before Init the out-parameters keep what the caller gave\n"
      "GetPositionValues &1.5 &-2 &3\n"
      "CheckForSaveFiles\n"
      "Init \"Sample\" 400.0 25000.0 \"\" \"\" 0 0   # at the sample's centre\n"
      "SetSunAngle 30.5\n"
      "SetSunAngle \"north\"\n"
      "SetPositionValues 0.5 -0.25 120.0\n"
      "GetPositionValues & & &\n"
      "SSFindNext &7 &true\n"
      "Unknown\n"
      "Init 1\n"
      "!frobnicate\n"
      "IsInitialised\n"
      "!state\n";
  const CommandOutput run = Script(script, {"--size", "64x32"});
  // One failed line is enough for status 1, yet the script runs on to its end: the output below
  // has results for lines after the failures.
  EXPECT_EQ(run.status, 1);
  // The sample's ground at its origin, the eye 120 m above it.
  const double ground = host::SampleLandscape().HeightAt(0, 0), eye = ground + 120.0;
  EXPECT_EQ(run.out,
            "{\"call\":\"GetPositionValues\",\"result\":null,\"out\":{\"aEyeHor\":1.5,\"aEyeVert\":-2,\"aHeight\":3}}\n"
            "{\"call\":\"CheckForSaveFiles\",\"result\":true}\n"
            "{\"call\":\"Init\",\"result\":0}\n"
            "{\"call\":\"SetSunAngle\",\"result\":null}\n"
            "{\"call\":\"SetSunAngle\",\"error\":\"DISP_E_TYPEMISMATCH\",\"hresult\":\"0x80020005\",\"arg\":0,"
            "\"line\":6}\n"
            "{\"call\":\"SetPositionValues\",\"result\":null}\n"
            "{\"call\":\"GetPositionValues\",\"result\":null,\"out\":{\"aEyeHor\":0.5,\"aEyeVert\":-0.25,"
            "\"aHeight\":" + Json(eye - ground) + "}}\n"
            "{\"call\":\"SSFindNext\",\"result\":\"\",\"out\":{\"aTheLong\":7,\"aNoMore\":false}}\n"
            "{\"call\":\"Unknown\",\"error\":\"DISP_E_UNKNOWNNAME\",\"hresult\":\"0x80020006\",\"line\":10}\n"
            "{\"call\":\"Init\",\"error\":\"DISP_E_BADPARAMCOUNT\",\"hresult\":\"0x8002000E\",\"line\":11}\n"
            "{\"directive\":\"!frobnicate\",\"error\":\"no such directive\",\"line\":12}\n"
            "{\"call\":\"IsInitialised\",\"result\":true}\n"
            "{\"state\":{\"x\":0,\"y\":0,\"height\":" + Json(eye) + ",\"ground\":" + Json(ground) +
                ",\"bearing\":0.5,\"pitch\":-0.25,\"move_mode\":1,\"walking\":false,\"walked\":0}}\n");
  EXPECT_THAT(run.err, HasSubstr("creating it through DllGetClassObject of"));
  // The closing summary on the error stream names the same four lines that carry a "line" field in
  // the output.
  EXPECT_THAT(run.err, HasSubstr("4 lines failed: 6 10 11 12"));
}

TEST_F(ScriptCommandTest, TimeKeysAndPicturesRepeatExactly) {
  const std::string picture = folder_.PathOf("view.png");
  const std::string script =
      "Init \"Sample\" 400.0 25000.0 \"\" \"\" 0 0\n"
      "RegisterKeyHWND $control\n"
      "!foreground control\n"
      "!settle 3\n"
      "GetInfo & &\n"
      "!key down W\n"
      "!tick 100\n"
      "!key up W\n"
      "!settle 3\n"
      "!state\n"
      "!snapshot " + picture + "\n";
  // The time of day is given to both runs, so what depends on the clock starts from the same
  // instant in each.
  const CommandOutput first = Script(script, {"--size", "80x40", "--clock", "09:30:00.250"});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  // The second run writes its snapshot to the same path, so the first picture has to be held in
  // memory before that run starts.
  const platform::Bitmap taken = host::LoadPng(picture);
  EXPECT_EQ(taken.width, 80);
  EXPECT_EQ(taken.height, 40);
  const CommandOutput second = Script(script, {"--size", "80x40", "--clock", "09:30:00.250"});
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(host::LoadPng(picture).pixels, taken.pixels);
}

TEST_F(ScriptCommandTest, HostSideDirectivesReachTheControl) {
  const std::string picture = folder_.PathOf("small.png");
  const std::string script =
      "Init \"Sample\" 400.0 25000.0 \"\" \"\" 20000 20000\n"
      "!tick 20\n"
      // A drag to the left turns the view right; one ended by a lost focus
      // turns nothing more.
      "!mouse down 8 4\n"
      "!mouse move 2 4\n"
      "!mouse up 2 4\n"
      "GetPositionValues & & &\n"
      "!mouse down 8 4\n"
      "!focus lost\n"
      "!mouse move 2 4\n"
      "GetPositionValues & & &\n"
      "!size 32 16\n"
      "!tick 20\n"
      "!snapshot " + picture + "\n"
      "!callbacks on\n"
      "UpdatePosition 20010.0 20000.0\n"
      "!callbacks off\n"
      "!path walk 20000,20000 20000,21000\n"
      "SetPathToWalk $walk\n"
      "SetWalkSpeed 1000 2\n"
      "StartWalk\n"
      "!tick 20\n"
      "GetWalkLengthDone &\n"
      "!key press W\n"
      "!path empty\n";
  const CommandOutput run = Script(script, {"--size", "16x8"});
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> lines;
  // Cuts the output at its newlines, leaving the newline itself out. Text after the last newline
  // would be dropped. end is set in the loop's condition before the body or the step reads it.
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  // The checks below index into lines, so a wrong count must stop the test here. The directives
  // that succeed quietly, such as !tick and !size, add no line; the two height callbacks come
  // before the line of the UpdatePosition call that caused them.
  ASSERT_EQ(lines.size(), 13u) << run.out;
  // As a substring this accepts further digits after 0.55, so the last places of the angle are not
  // fixed here.
  EXPECT_THAT(lines[1], HasSubstr("\"aEyeHor\":0.55")) << "the drag turned the view";
  EXPECT_EQ(lines[2], lines[1]) << "a drag ended by the lost focus turns nothing";
  // The run began at 16x8; the snapshot follows !size 32 16 and so has the new width.
  EXPECT_EQ(host::LoadPng(picture).width, 32);
  // The expected height is asked of the landscape directly and printed by the same shortest form,
  // so the callback has to report the very same double.
  EXPECT_EQ(lines[3], "{\"callback\":\"height\",\"x\":20000,\"y\":20000,\"height\":" +
                          Json(host::SampleLandscape().HeightAt(20000, 20000)) + "}");
  EXPECT_THAT(lines[4], StartsWith("{\"callback\":\"height\",\"x\":20010,"));
  // The module stays loaded for the life of the process, so its handles
  // count on from the paths of scripts run before this one.
  EXPECT_THAT(lines[6], MatchesRegex(R"(\{"path":\{"name":"walk","handle":[1-9][0-9]*,"points":2\}\})"));
  // 20 ms at 1000 m/s, to the precision of the seconds of the day.
  const std::string walked = "{\"call\":\"GetWalkLengthDone\",\"result\":null,\"out\":{\"aLength\":";
  ASSERT_THAT(lines[10], StartsWith(walked));
  // The text from the end of the prefix starts with the number, and stod stops at the closing
  // braces after it.
  EXPECT_NEAR(std::stod(lines[10].substr(walked.size())), 20.0, 1e-6);
  EXPECT_EQ(lines[11], "{\"directive\":\"!key\",\"error\":\"expected !key down|up|tap KEY\",\"line\":23}");
  EXPECT_EQ(lines[12], "{\"directive\":\"!path\",\"error\":\"expected !path NAME X,Y X,Y ...\",\"line\":24}");
}

TEST_F(ScriptCommandTest, MouseEventsOutsideTheWindowAreNotDelivered) {
  const std::string script =
      "Init \"Sample\" 400.0 25000.0 \"\" \"\" 20000 20000\n"
      "!tick 20\n"
      "GetPositionValues & & &\n"
      "!mouse down 8 4\n"
      "!mouse move 300 100000\n"
      "!mouse move -1 4\n"
      "!mouse up 16 4\n"
      "GetPositionValues & & &\n"
      // Back inside, the drag the control never saw end goes on.
      "!mouse move 2 4\n"
      "GetPositionValues & & &\n";
  const CommandOutput run = Script(script, {"--size", "16x8"});
  // An event that is not delivered is reported in the output but does not count as a failed line,
  // so the status stays 0.
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 7u) << run.out;
  const std::string outside = "\"delivered\":false,\"why\":\"outside the control's window of 16x8\"}}";
  EXPECT_EQ(lines[2], "{\"mouse\":{\"event\":\"move\",\"x\":300,\"y\":100000," + outside);
  EXPECT_EQ(lines[3], "{\"mouse\":{\"event\":\"move\",\"x\":-1,\"y\":4," + outside);
  // Columns run from 0 to 15 in a window 16 wide, so x = 16 is the first one outside. This is the
  // release that is kept from the control, which leaves the drag open for the last move.
  EXPECT_EQ(lines[4], "{\"mouse\":{\"event\":\"up\",\"x\":16,\"y\":4," + outside);
  EXPECT_EQ(lines[5], lines[1]) << "a move outside turned the view";
  EXPECT_NE(lines[6], lines[1]) << "the drag did not go on inside";
}

TEST_F(ScriptCommandTest, ARefusedInitLeavesTheHostsMapScale) {
  const std::string picture = folder_.PathOf("scale.png");
  const std::string start = "Init \"Sample\" 400.0 25000.0 \"\" \"\" 20000 20000\n";
  const std::string end = "!settle\n!snapshot " + picture + "\n";
  // Both runs share start and end, so the refused Init between them is the only difference that
  // could show in the pictures.
  const CommandOutput plain = Script(start + end, {"--size", "64x32"});
  ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
  // Read now, because the run below writes its snapshot over this file.
  const platform::Bitmap expected = host::LoadPng(picture);
  // Ten times the pixels per kilometre, refused for its last argument.
  const CommandOutput refused =
      Script(start + "Init \"Sample\" 4000.0 25000.0 \"\" \"\" 20000 \"north\"\n" + end, {"--size", "64x32"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.out, HasSubstr("\"error\":\"DISP_E_TYPEMISMATCH\""));
  EXPECT_EQ(host::LoadPng(picture).pixels, expected.pixels);
}

TEST_F(ScriptCommandTest, ThePropertiesVerbOpensAFrameTheScriptCloses) {
  const std::string picture = folder_.PathOf("frame.png");
  const std::string script =
      "!verbs\n"
      "!verb properties\n"
      "!frame snapshot " + picture + "\n"
      "!frame apply\n"
      "!verb 3\n"
      "!verb -3\n"
      "!frame cancel\n"
      "!frame ok\n";
  const CommandOutput run = Script(script, {"--size", "64x32"});
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  // Eight script lines give seven of output, since the frame snapshot prints nothing when it
  // succeeds.
  ASSERT_EQ(lines.size(), 7u) << run.out;
  EXPECT_EQ(lines[0], "{\"verb\":{\"number\":-7,\"name\":\"&Properties...\",\"flags\":0,\"attributes\":2}}");
  // The window handle differs from run to run, so only its being a nonzero number is checked.
  EXPECT_THAT(lines[1], MatchesRegex(R"(\{"verb":-7,"result":"S_OK","frame":\{"window":[1-9][0-9]*,)"
                                     R"("caption":"Tolvex3D Control Terrain 3D Properties","pages":\["General"\]\}\})"));
  EXPECT_EQ(lines[2], "{\"frame\":{\"clicked\":\"apply\",\"open\":true}}") << "Apply is greyed";
  EXPECT_EQ(lines[3], "{\"verb\":3,\"result\":\"OLEOBJ_S_INVALIDVERB\"}");
  EXPECT_EQ(lines[4], "{\"verb\":-3,\"result\":\"E_NOTIMPL\"}");
  EXPECT_EQ(lines[5], "{\"frame\":{\"clicked\":\"cancel\",\"open\":false}}");
  // The cancel before it has closed the frame, so the same directive that worked earlier now finds
  // none.
  EXPECT_EQ(lines[6], "{\"directive\":\"!frame\",\"error\":\"no property frame is open\",\"line\":8}");
  // The frame shows its page: the dialog's face, with the page's text.
  const platform::Bitmap frame = host::LoadPng(picture);
  EXPECT_GT(frame.width, 300);
  EXPECT_GT(frame.height, 250);
  // The mask drops the top byte, so only the colour counts: black text, 0x000000, is below the
  // limit and a light grey face such as 0xC0C0C0 is not. More than 50 such pixels means that text
  // was drawn, not just an empty face.
  EXPECT_GT(std::count_if(frame.pixels.begin(), frame.pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) < 0x404040; }),
            50);
}

TEST_F(ScriptCommandTest, ListsTheTypeLibrary) {
  const CommandOutput list = RunCommand("script", {"--list"});
  ASSERT_EQ(list.status, 0);
  EXPECT_THAT(list.out, StartsWith("{\"library\":\"RASTERMAPLib\",\"version\":\"1.0\","));
  EXPECT_THAT(list.out, HasSubstr("{\"method\":\"SetSunAngle\",\"interface\":\"_DTerrain3D\",\"id\":40,\"params\":[{"
                                  "\"name\":\"aAngle\",\"type\":\"R8\"}],\"result\":\"VOID\"}\n"));
  EXPECT_THAT(list.out, HasSubstr("{\"type\":\"Terrain3D\",\"kind\":\"coclass\""));
  // That is 55 lines in all. A method added to or dropped from the library changes the sum, even
  // when the lines checked above still match.
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1 + 6 + 1 + 47);
}

TEST_F(ScriptCommandTest, CreatesTheRegisteredClassThroughTheRegistry) {
  // No --registry here: the store is found through the variable the fixture sets, and the --progid
  // run below looks its class up in the same store.
  const CommandOutput reg = RunCommand("register", {});
  ASSERT_EQ(reg.status, 0) << reg.err;
  EXPECT_THAT(reg.out, HasSubstr("control class Tolvex3D.Terrain3DCtrl.1 {61FD35FE-2B9E-45D7-9987-D77D73DB11AF}"));
  // The bitmap the registration names is one the module carries.
  EXPECT_THAT(reg.out,
              HasSubstr("toolbox bitmap 224 of Tolvex3D.Terrain3DCtrl.1: 16 x 15 pixels, 16 colours, in the module\n"));
  const CommandOutput raster = Script("AboutBox\nIsInitialised\n", {"--progid", "RASTERMAP.RasterMapCtrl.1"});
  EXPECT_THAT(raster.err, HasSubstr("RASTERMAP.RasterMapCtrl.1 is registered as"));
  // Neither name is known to this class, though IsInitialised works on the terrain control in the
  // first test. That shows the ProgID picked a different class.
  EXPECT_EQ(raster.out,
            "{\"call\":\"AboutBox\",\"error\":\"DISP_E_UNKNOWNNAME\",\"hresult\":\"0x80020006\",\"line\":1}\n"
            "{\"call\":\"IsInitialised\",\"error\":\"DISP_E_UNKNOWNNAME\",\"hresult\":\"0x80020006\",\"line\":2}\n");
  // The script is empty, so only the unknown ProgID can cause the failure. It leaves RunCommand as
  // an exception, not as an exit status.
  EXPECT_THROW(Script("", {"--progid", "No.Such.1"}), std::runtime_error);
}

TEST_F(ScriptCommandTest, RegistrationRoundTripsAndAReadOnlyStoreFails) {
  ASSERT_EQ(RunCommand("register", {"--registry", store_}).status, 0);
  // Without this check, a register that wrote nothing would let the comparison after unregister
  // pass.
  EXPECT_NE(Store(), kUnrelated);
  const CommandOutput un = RunCommand("unregister", {"--registry", store_});
  ASSERT_EQ(un.status, 0) << un.err;
  EXPECT_EQ(Store(), kUnrelated);

  // By now the store holds kUnrelated again, so the last check can tell whether the refused
  // register changed it.
  ASSERT_EQ(chmod(store_.c_str(), 0444), 0);
  const CommandOutput refused = RunCommand("register", {});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("failed with 0x80040200"));
  EXPECT_EQ(Store(), kUnrelated);
}

TEST_F(ScriptCommandTest, RefusesBadArguments) {
  // Among these, 0x10 has a width of zero and 10 has no height; 24:00:00.000 is one millisecond
  // past the day's last, and 12:00:00 lacks the milliseconds that 09:30:00.250 has above. Two
  // script names are one too many, and missing.txt was never written.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--size", "0x10"}, {"--size", "10"}, {"--clock", "24:00:00.000"}, {"--clock", "12:00:00"},
           {"--frobnicate"}, {"a.txt", "b.txt"}, {"--map", "x.png"}, {folder_.PathOf("missing.txt")}}) {
    // Bad arguments are thrown as UsageError, unlike failed script lines, which give status 1. The
    // message shows just the first argument of the list, enough to find the case.
    EXPECT_THROW(RunCommand("script", args), host::UsageError) << args[0];
  }
  // A folder opens as a stream that reads nothing; it is no script.
  EXPECT_THAT([&] { RunCommand("script", {folder_.path()}); },
              testing::ThrowsMessage<host::UsageError>(HasSubstr(folder_.path() + ": it is a folder")));
}

}  // namespace
