// Numbers on the command line: decimal only.
#include "host/cli/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/view/render_options.h"

namespace {

// One text as both number parsers are to treat it. The two answers are independent: "2.5" is a
// real and no integer.
struct Spelling {
  std::string text;
  std::optional<double> real;         // empty: refused
  std::optional<long long> integer;  // empty: refused
};

// The rows near the limits matter most. 9223372036854775807 is the largest long long, so one more
// is refused as an integer but is still a real. 1e999 is too large for a double and 1e-999 too
// small, and both are refused rather than read as infinity or 0. "1e3" is whole, yet its exponent
// keeps it from being an integer.
const std::vector<Spelling> kSpellings = {
    {"16", 16, 16},
    {"-16", -16, -16},
    {"0", 0, 0},
    {"-0", 0, 0},
    {"2.5", 2.5, std::nullopt},
    {".5", 0.5, std::nullopt},
    {"5.", 5, std::nullopt},
    {"1e3", 1000, std::nullopt},
    {"2.5E-3", 0.0025, std::nullopt},
    {"1e+3", 1000, std::nullopt},
    {"-1e300", -1e300, std::nullopt},
    {"9223372036854775807", 9223372036854775807.0, 9223372036854775807LL},
    {"9223372036854775808", 9223372036854775808.0, std::nullopt},
    {"0x10", std::nullopt, std::nullopt},
    {"0X1p4", std::nullopt, std::nullopt},
    {"1p4", std::nullopt, std::nullopt},
    {"inf", std::nullopt, std::nullopt},
    {"-Infinity", std::nullopt, std::nullopt},
    {"nan", std::nullopt, std::nullopt},
    {"NAN(1)", std::nullopt, std::nullopt},
    {"1e999", std::nullopt, std::nullopt},
    {"1e-999", std::nullopt, std::nullopt},
    {"+5", std::nullopt, std::nullopt},
    {" 5", std::nullopt, std::nullopt},
    {"5 ", std::nullopt, std::nullopt},
    {"1,5", std::nullopt, std::nullopt},
    {"5m", std::nullopt, std::nullopt},
    {"--5", std::nullopt, std::nullopt},
    {"e5", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
};

TEST(CommandLineNumbers, AreDecimalOnly) {
  for (const Spelling& s : kSpellings) {
    // The quotes keep "", " 5" and "5 " apart in a failure's trace.
    SCOPED_TRACE("'" + s.text + "'");
    if (s.real) {
      // Compared exactly, not within a tolerance: "2.5E-3" must give the very double the compiler
      // makes of 0.0025. "-0" passes because -0.0 equals 0.
      EXPECT_EQ(host::ParseReal(s.text, "--x"), *s.real);
    } else {
      // Another exception type, say std::out_of_range for 1e999, fails here too.
      EXPECT_THROW(host::ParseReal(s.text, "--x"), host::UsageError);
    }
    if (s.integer) {
      EXPECT_EQ(host::ParseInteger(s.text, "--x"), *s.integer);
    } else {
      EXPECT_THROW(host::ParseInteger(s.text, "--x"), host::UsageError);
    }
  }
}

// An unknown option is a UsageError as well, so the names used here must stay real options for the
// test to be about their numbers.
TEST(CommandLineNumbers, HexadecimalOptionsAreUsageErrors) {
  for (const char* option : {"--map-scale", "--height", "--pixels-per-km", "--bearing", "--frames"}) {
    SCOPED_TRACE(option);
    EXPECT_THROW(host::ParseRenderOptions({"--out", "v.png", option, "0x10"}), host::UsageError);
  }
  EXPECT_THROW(host::ParseRenderOptions({"--out", "v.png", "--eye", "0x10,5"}), host::UsageError);
  // The x that parts width from height also occurs in the prefix: a height of 0x10 must not pass
  // as 0 or as 16.
  EXPECT_THROW(host::ParseRenderOptions({"--out", "v.png", "--size", "16x0x10"}), host::UsageError);
  // Found by name in the command table, so renaming the command means changing the name here, or
  // the two checks no longer run.
  for (const host::Command& command : host::Commands()) {
    if (std::string(command.name) != "settings") continue;
    EXPECT_THROW(command.run({"--ini", "x.ini", "--map-type", "M", "--map-scale", "0x10"}), host::UsageError);
    EXPECT_THROW(command.run({"--ini", "x.ini", "--map-type", "M", "--map-scale", "inf"}), host::UsageError);
  }
}

// Every option takes "--option=value" as well as "--option value".
TEST(CommandLineOptions, TakeAValueAfterAnEqualsSign) {
  // The second list names the options that take a value, the third those that take none. So
  // "m.tif" belongs to --map, while "rest" after --flag is positional.
  const host::CommandLine line({"--ini=a.ini", "--section=x=y", "--dem=", "--map", "m.tif", "--flag", "rest"},
                               {"--ini", "--section", "--dem", "--map"}, {"--flag"});
  EXPECT_EQ(line.Value("--ini"), "a.ini");
  EXPECT_EQ(line.Value("--section"), "x=y");  // only the first '=' parts
  // Nothing after the '=' is still a value, an empty one: the next argument, --map, is not taken
  // in its place.
  EXPECT_EQ(line.Value("--dem"), "");
  EXPECT_EQ(line.Value("--map"), "m.tif");
  EXPECT_TRUE(line.Has("--flag"));
  EXPECT_EQ(line.positional(), std::vector<std::string>{"rest"});
}

TEST(CommandLineOptions, EqualsSpellingReadsAsTheSpacedOne) {
  // "-30" starts with a dash and must still be taken as the value of --pitch.
  const host::RenderOptions spaced = host::ParseRenderOptions(
      {"--out", "v.png", "--height", "500", "--eye", "10,20", "--size", "64x32", "--pitch", "-30"});
  const host::RenderOptions joined =
      host::ParseRenderOptions({"--out=v.png", "--height=500", "--eye=10,20", "--size=64x32", "--pitch=-30"});
  // --eye and --size carry two numbers each, so the five options are compared through seven
  // fields.
  EXPECT_EQ(joined.out, spaced.out);
  EXPECT_EQ(joined.heightAboveGround, spaced.heightAboveGround);
  EXPECT_EQ(joined.eyeX, spaced.eyeX);
  EXPECT_EQ(joined.eyeY, spaced.eyeY);
  EXPECT_EQ(joined.width, spaced.width);
  EXPECT_EQ(joined.height, spaced.height);
  EXPECT_EQ(joined.pitchDegrees, spaced.pitchDegrees);
}

TEST(CommandLineOptions, EqualsSpellingIsRefusedWhereItCannotApply) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Messages are compared whole, so a change of wording must be made here too. The misspelt
  // --heigth is deliberate, and its message leaves out "=5". With an empty value the message ends
  // in the space after the colon.
  const std::vector<Case> cases = {
      {{"--out=v.png", "--stats=yes"}, "option --stats takes no value"},
      {{"--out=v.png", "--heigth=5"}, "unknown option --heigth"},
      {{"--out=v.png", "--height=abc"}, "--height: not a decimal number: abc"},
      {{"--out=v.png", "--height="}, "--height: not a decimal number: "},
  };
  for (const Case& c : cases) {
    // The argument to be refused goes last in each case, as it labels the trace.
    SCOPED_TRACE(c.args.back());
    try {
      host::ParseRenderOptions(c.args);
      ADD_FAILURE() << "accepted";
    } catch (const host::UsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The drawing commands list their options in groups, each once, with
// their defaults.
TEST(CommandHelp, ListsTheOptionsInGroupsWithTheirDefaults) {
  // The groups stand in the order the help must print them; within a group the options may come in
  // any order.
  const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
      {"view", {"--height", "--pitch", "--far", "--sky", "--sun", "--info-mode", "--exaggeration", "--map-type",
                "--map-scale", "--ini", "--section"}},
      {"data", {"--dem", "--crs", "--cache-mb"}},
      {"map", {"--map", "--map-resampling", "--map-bands", "--map-stretch", "--pixels-per-km", "--map-style",
               "--relief-colours", "--contours", "--nodata-colour"}},
      {"output", {"--size"}},
  };
  struct Case {
    std::string command;
    std::vector<std::string> own;  // options of the command alone, in its groups
  };
  const std::vector<Case> cases = {
      {"render", {"--eye", "--eye-lonlat", "--bearing", "--out", "--frames", "--stats"}},
      {"view", {"--eye", "--eye-lonlat", "--bearing", "--pictures"}},
      {"flythrough", {"--path", "--path-crs", "--speed", "--ahead", "--fps", "--max-frames", "--out", "--video",
                      "--quality", "--overwrite", "--frames"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Stays empty if no command has the name, and the first heading's assertion then stops the
    // test.
    std::string usage;
    for (const host::Command& command : host::Commands())
      if (c.command == command.name) usage = command.usage;
    std::size_t previous = 0;
    for (const auto& [group, options] : groups) {
      const std::size_t at = usage.find("\n" + group + ":\n");
      ASSERT_NE(at, std::string::npos) << group << "\n" << usage;
      EXPECT_GT(at, previous) << group;
      // A blank line ends a group. If none follows the last group, end is npos, the largest
      // size_t, and every option still lies before it.
      const std::size_t end = usage.find("\n\n", at + 1);
      for (const std::string& option : options) {
        // The line break and two spaces match an entry rather than a mention in running text, and
        // the space after the name keeps "--map" from matching "--map-scale".
        const std::size_t line = usage.find("\n  " + option + " ");
        ASSERT_NE(line, std::string::npos) << option;
        EXPECT_GT(line, at) << option << " in " << group;
        EXPECT_LT(line, end) << option << " in " << group;
        EXPECT_EQ(usage.find("\n  " + option + " ", line + 1), std::string::npos) << option << " twice";
        // Its text, to the next option, says its default.
        const std::size_t next = usage.find("\n  --", line + 1);
        // After the last option next is npos, and substr cuts the overlong count at the end of the
        // text.
        EXPECT_NE(usage.substr(line, next - line).find("default"), std::string::npos) << option;
      }
      previous = at;
    }
    // These need only be listed somewhere: neither their group nor a default is checked.
    for (const std::string& option : c.own) EXPECT_NE(usage.find("\n  " + option + " "), std::string::npos) << option;
  }
}

}  // namespace
