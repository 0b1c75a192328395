// tolvex3d flythrough: the frames a walk writes, and what stops it before
// anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/commands.h"
#include "host/raster_fixtures.h"
#include "host/region/png_file.h"
#include "host/view/flythrough_options.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

int RunFlythrough(const std::vector<std::string>& args) {
  for (const host::Command& command : host::Commands())
    if (std::string(command.name) == "flythrough") return command.run(args);
  throw std::logic_error("no flythrough command");
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FrameFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Flythrough : public testing::Test {
 protected:
  // 300 m north then 100 m east in the sample region, at 200 m/s and two
  // frames a second: frames at 0, 100, 200, 300 and 400 m. A few chunk
  // loads a picture keep the test short.
  Flythrough() : path(folder.Write("walk.txt", "20000 20000\n20000,20300\n20100 20300 # east\n")) {}
  std::vector<std::string> Args(const std::string& out, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--path", path, "--out", out, "--size", "48x32", "--fps", "2", "--frames", "10"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  TempFolder folder;
  std::string path;
};

TEST_F(Flythrough, WritesOneDistinctFrameForEveryStepOfTheWalk) {
  const std::string out = folder.PathOf("frames");
  ASSERT_EQ(RunFlythrough(Args(out)), 0);
  const std::vector<std::string> expected = {"frame-00001.png", "frame-00002.png", "frame-00003.png",
                                             "frame-00004.png", "frame-00005.png"};
  ASSERT_EQ(FrameFiles(out), expected);
  std::vector<std::string> pictures;
  for (const std::string& name : expected) {
    const std::string file = out + "/" + name;
    const platform::Bitmap picture = host::LoadPng(file);
    EXPECT_EQ(picture.width, 48);
    EXPECT_EQ(picture.height, 32);
    pictures.push_back(ReadBytes(file));
  }
  for (std::size_t i = 1; i < pictures.size(); ++i) EXPECT_NE(pictures[i], pictures[i - 1]) << "frame " << i + 1;
}

TEST_F(Flythrough, MaxFramesStopsEarly) {
  const std::string out = folder.PathOf("two");
  ASSERT_EQ(RunFlythrough(Args(out, {"--max-frames", "2"})), 0);
  EXPECT_EQ(FrameFiles(out), (std::vector<std::string>{"frame-00001.png", "frame-00002.png"}));
}

// A path 1e20 m long has more frames than any count holds: --max-frames
// still bounds the run, and without it the path is refused at once.
TEST_F(Flythrough, APathTooLongToCountIsBoundedByMaxFramesOrRefused) {
  const std::string endless = folder.Write("endless.txt", "20000 20000\n1e20 20000\n");
  const std::string out = folder.PathOf("bounded");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough({"--path", endless, "--out", out, "--size", "48x32", "--max-frames", "2"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(FrameFiles(out), (std::vector<std::string>{"frame-00001.png", "frame-00002.png"}));
  EXPECT_NE(said.find("2 frames of 48x32"), std::string::npos) << said;
  EXPECT_NE(said.find("stopped by --max-frames before the end"), std::string::npos) << said;

  const std::string never = folder.PathOf("unbounded");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunFlythrough({"--path", endless, "--out", never, "--size", "48x32"}), 1);
  const std::string refused = testing::internal::GetCapturedStderr();
  EXPECT_EQ(refused.rfind("flythrough: " + endless + ": 1e+20 m at 200 m/s and 25 fps is more than", 0), 0u)
      << refused;
  EXPECT_EQ(refused.find('\n'), refused.size() - 1) << refused;
  EXPECT_FALSE(fs::exists(never));
}

TEST_F(Flythrough, AMalformedPathFileIsOneLineAndNothingIsWritten) {
  const std::string bad = folder.Write("bad.txt", "1 2\n# fine so far\n3;4\n");
  const std::string out = folder.PathOf("never");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough({"--path", bad, "--out", out});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, bad + ":3: expected two numbers, X Y or X,Y, got '3;4'\n");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(Flythrough, AGpxTrackIsWalkedInTheViewsSystem) {
  // Heights in UTM zone 33 around 15.1 E 46.1 N, and a track of two
  // segments across them.
  const std::array<double, 2> centre = host_test::ProjectLonLat(15.1, 46.1, "EPSG:32633");
  const std::string dem = host_test::WriteHeights(
      folder.PathOf("dem.tif"),
      host_test::RasterSpec(100, 100, host_test::NorthUp(centre[0] - 1500, centre[1] + 1500, 30)).System("EPSG:32633"),
      [](int c, int l) { return 300.0 + c - l; });
  const host_test::LonLats points = {{15.1, 46.1}, {15.102, 46.1}, {15.102, 46.101}};
  const std::string gpx = host_test::WriteGpx(folder.PathOf("walk.gpx"), {{points[0], points[1]}, {points[2]}}, {});
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::array<double, 2> a = host_test::ProjectLonLat(points[i - 1][0], points[i - 1][1], "EPSG:32633");
    const std::array<double, 2> b = host_test::ProjectLonLat(points[i][0], points[i][1], "EPSG:32633");
    length += std::hypot(b[0] - a[0], b[1] - a[1]);
  }
  const std::string out = folder.PathOf("gpx-frames");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough({"--path", gpx, "--out", out, "--dem", dem, "--size", "48x32", "--fps", "2",
                                    "--frames", "10", "--max-frames", "2"});
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << said;
  char summary[64];
  std::snprintf(summary, sizeof summary, ": 3 points, %.1f m;", length);
  EXPECT_NE(said.find(gpx + summary), std::string::npos) << said;
  EXPECT_EQ(FrameFiles(out), (std::vector<std::string>{"frame-00001.png", "frame-00002.png"}));

  // Without a place for the track, the one line names the option that
  // gives one, and following it works: --dem over the built-in sample
  // (which lies nowhere, and takes no --crs), --crs for heights without a
  // system.
  const std::string bare = host_test::WriteHeights(
      folder.PathOf("bare.tif"), host_test::RasterSpec(100, 100, host_test::NorthUp(centre[0] - 1500, centre[1] + 1500, 30)),
      [](int c, int l) { return 300.0 + c - l; });
  struct Advice {
    std::vector<std::string> given;
    std::string says;
    std::vector<std::string> following;
  };
  const Advice advice[] = {
      {{}, "built-in sample region does not; give heights that do (--dem)", {"--dem", dem}},
      {{"--dem", bare}, bare + " has no coordinate system; give it one (--crs)", {"--dem", bare, "--crs", "EPSG:32633"}},
  };
  for (const Advice& a : advice) {
    SCOPED_TRACE(a.says);
    const std::string never = folder.PathOf("never");
    std::vector<std::string> args = {"--path", gpx, "--out", never, "--size", "48x32", "--max-frames", "1"};
    args.insert(args.end(), a.given.begin(), a.given.end());
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunFlythrough(args), 1);
    const std::string refused = testing::internal::GetCapturedStderr();
    // The last line; a raster's own line of what it is may come first.
    const std::string last = refused.substr(refused.rfind('\n', refused.size() - 2) + 1);
    EXPECT_EQ(last, "flythrough: " + gpx + ": a GPX path lies on the Earth, and the " + a.says + "\n");
    EXPECT_FALSE(fs::exists(never));

    args.resize(8);
    args.insert(args.end(), a.following.begin(), a.following.end());
    testing::internal::CaptureStderr();
    const int followed = RunFlythrough(args);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(followed, 0) << log;
    EXPECT_TRUE(fs::exists(never + "/frame-00001.png"));
    fs::remove_all(never);
  }
}

TEST_F(Flythrough, FramesOfAnEarlierRunAreReplacedOnlyWhenAsked) {
  const std::string out = folder.PathOf("again");
  folder.Write("again/frame-00001.png", "old");
  folder.Write("again/frame-00009.png", "old");
  folder.Write("again/notes.txt", "mine");
  folder.Write("again/frame-1.png", "not named as frames are");
  EXPECT_EQ(RunFlythrough(Args(out)), 1);
  EXPECT_EQ(ReadBytes(out + "/frame-00001.png"), "old");
  ASSERT_EQ(RunFlythrough(Args(out, {"--overwrite", "--max-frames", "1"})), 0);
  // The stale ninth frame would have ended up in a video of this run.
  EXPECT_EQ(FrameFiles(out), (std::vector<std::string>{"frame-00001.png", "frame-1.png", "notes.txt"}));
  EXPECT_EQ(ReadBytes(out + "/notes.txt"), "mine");
}

TEST_F(Flythrough, AnOutputThatIsNoFolderFails) {
  const std::string file = folder.Write("plain", "x");
  EXPECT_EQ(RunFlythrough(Args(file)), 1);
  EXPECT_EQ(RunFlythrough(Args(file + "/below")), 1);
}

struct BadOptionCase {
  const char* name;
  std::vector<std::string> args;
};

TEST(FlythroughOptions, DefaultsAndBadValues) {
  const host::FlythroughOptions d = host::ParseFlythroughOptions({"--path", "p", "--out", "d"});
  EXPECT_EQ(d.speed, 200);
  EXPECT_EQ(d.ahead, 2);
  EXPECT_EQ(d.fps, 25);
  EXPECT_FALSE(d.maxFrames);
  EXPECT_FALSE(d.overwrite);
  EXPECT_EQ(d.view.width, 1200);
  const BadOptionCase cases[] = {
      {"no path", {"--out", "d"}},
      {"no folder", {"--path", "p"}},
      {"speed 0", {"--path", "p", "--out", "d", "--speed", "0"}},
      {"speed not whole", {"--path", "p", "--out", "d", "--speed", "1.5"}},
      {"speed beyond 32 bits", {"--path", "p", "--out", "d", "--speed", "2147483648"}},
      {"ahead negative", {"--path", "p", "--out", "d", "--ahead", "-1"}},
      {"fps 0", {"--path", "p", "--out", "d", "--fps", "0"}},
      {"fps above 1000", {"--path", "p", "--out", "d", "--fps", "1001"}},
      {"max frames 0", {"--path", "p", "--out", "d", "--max-frames", "0"}},
      {"the path gives the eye", {"--path", "p", "--out", "d", "--eye", "1,2"}},
      {"and the bearing", {"--path", "p", "--out", "d", "--bearing", "90"}},
      {"a stray argument", {"--path", "p", "--out", "d", "extra"}},
  };
  for (const BadOptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(host::ParseFlythroughOptions(c.args), host::UsageError);
  }
}

}  // namespace
