// tolvex3d flythrough: the frames a walk writes, and what stops it before
// anything is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/commands.h"
#include "host/decoded_video.h"
#include "host/raster_fixtures.h"
#include "host/region/png_file.h"
#include "host/view/flythrough_options.h"
#include "support/file_size_limit.h"
#include "support/special_files.h"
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

// Whether name is a frame's: frame-NNNNN.png.
bool FrameNumberOf(const std::string& name) {
  return name.size() == 15 && name.rfind("frame-", 0) == 0 && name.substr(11) == ".png" &&
         std::all_of(name.begin() + 6, name.begin() + 11, [](char c) { return c >= '0' && c <= '9'; });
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

// The frames are counted in words that fit the count, and the video's
// length is told to a tenth of a second, or in two digits when shorter.
TEST_F(Flythrough, TheLastLinesCountTheFramesWritten) {
  struct Case {
    const char* frames;
    const char* fps;
    const char* planned;   // the line before the run
    const char* pictures;  // the line for the PNGs
    const char* video;     // and the one for the video, after its name
  };
  const Case cases[] = {
      {"2", "2", "2 frames of 48x32", "wrote 2 frames, frame-00001.png to frame-00002.png\n", ", 2 frames, 1.0 s\n"},
      {"1", "2", "1 frame of 48x32", "wrote 1 frame, frame-00001.png\n", ", 1 frame, 0.5 s\n"},
      {"1", "25", "1 frame of 48x32", "wrote 1 frame, frame-00001.png\n", ", 1 frame, 0.04 s\n"},
      {"3", "50", "3 frames of 48x32", "wrote 3 frames, frame-00001.png to frame-00003.png\n",
       ", 3 frames, 0.06 s\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.frames) + " at " + k.fps + " fps");
    const std::string out = folder.PathOf(std::string("counted") + k.frames + "at" + k.fps);
    const std::string file = out + ".gif";
    testing::internal::CaptureStderr();
    const int status = RunFlythrough(Args(out, {"--max-frames", k.frames, "--fps", k.fps, "--video", file}));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << said;
    EXPECT_NE(said.find(std::string("flythrough: ") + k.planned + " into "), std::string::npos) << said;
    EXPECT_NE(said.find(std::string("flythrough: ") + k.pictures), std::string::npos) << said;
    EXPECT_NE(said.find("flythrough: wrote " + file + k.video), std::string::npos) << said;
  }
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
  // Its length in a power of ten, as the refusal below writes it.
  EXPECT_NE(said.find(": 2 points, 1e+20 m; 200 m/s"), std::string::npos) << said;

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

TEST_F(Flythrough, AVideoHoldsTheFramesThePngsShow) {
  const std::string out = folder.PathOf("both");
  const std::string file = folder.PathOf("walk.mp4");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough(Args(out, {"--video", file, "--size", "96x64"}));
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("flythrough: H.264, 2 fps, quality 20\n"), std::string::npos) << said;
  EXPECT_NE(said.find("flythrough: wrote " + file + ", 5 frames, 2.5 s\n"), std::string::npos) << said;
  const host_test::DecodedVideo video = host_test::DecodeVideo(file, 5);
  EXPECT_EQ(video.codec, "h264");
  EXPECT_EQ(video.frames, 5);
  EXPECT_EQ(video.width, 96);
  EXPECT_EQ(video.height, 64);
  EXPECT_EQ(av_q2d(video.frameRate), 2.0);
  ASSERT_EQ(video.pictures.size(), 5u);
  // Each frame is close to its own PNG, and farther from the next one's.
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05zu.png", i + 1);
    const double own = host_test::MeanDifference(video.pictures[i], host::LoadPng(out + name));
    EXPECT_LT(own, 4.0);
    std::snprintf(name, sizeof name, "/frame-%05zu.png", i == 4 ? 4 : i + 2);
    const double next = host_test::MeanDifference(video.pictures[i], host::LoadPng(out + name));
    EXPECT_LT(own * 3, next);
  }
}

TEST_F(Flythrough, AVideoAloneWritesNoFramesAndAnOddSizeIsPaddedAndSaidSo) {
  const std::string file = folder.PathOf("odd.mkv");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough({"--path", path, "--video", file, "--size", "47x31", "--fps", "2", "--frames", "10",
                                    "--quality", "30"});
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("quality 30, padded to 48x32 (H.264 takes only even sizes) by repeating the edge\n"),
            std::string::npos)
      << said;
  const host_test::DecodedVideo video = host_test::DecodeVideo(file);
  EXPECT_EQ(video.container, "matroska,webm");
  EXPECT_EQ(video.frames, 5);
  EXPECT_EQ(video.width, 48);
  EXPECT_EQ(video.height, 32);
  EXPECT_EQ(FrameFiles(folder.path()), (std::vector<std::string>{"odd.mkv", "walk.txt"}));
}

// The file size limit fails the writes as a full disk does: the message
// names the file and the reason, and no file is left.
TEST_F(Flythrough, AVideoThatCannotBeWrittenLeavesNoFile) {
  ScopedFileSizeLimit limit(8192);
  ASSERT_TRUE(limit.set());
  const std::string full = folder.PathOf("full.webm");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough(
      {"--path", path, "--video", full, "--size", "320x200", "--fps", "2", "--frames", "10", "--quality", "0"});
  const std::string said = testing::internal::GetCapturedStderr();
  limit.Lift();
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("flythrough: cannot write " + full + ": " + std::strerror(EFBIG) + "\n"), std::string::npos)
      << said;

  EXPECT_EQ(FrameFiles(folder.path()), std::vector<std::string>{"walk.txt"});
}

// Ctrl-C in the middle: the run stops at the end of a frame, with the
// shell's status for SIGINT, and neither the video nor its temporary file
// is left; the PNG frames written stay, each whole.
TEST_F(Flythrough, AnInterruptedRunLeavesNoVideo) {
  const std::string out = folder.PathOf("frames");
  const std::string file = folder.PathOf("cut.mp4");
  const std::string errPath = folder.PathOf("stderr.txt");
  std::vector<std::string> all = {TOLVEX3D_HOST_PROGRAM, "flythrough", "--path", path, "--out", out, "--video", file,
                                  "--size", "96x64", "--fps", "100", "--speed", "1", "--frames", "10"};
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // A walk of 400 m at 1 m/s: 40000 frames, far more than the wait.
  for (int waited = 0; waited < 600 && !fs::exists(out + "/frame-00003.png"); ++waited) usleep(50000);
  kill(child, SIGINT);
  int wait = 0;
  ASSERT_EQ(waitpid(child, &wait, 0), child);
  ASSERT_TRUE(WIFEXITED(wait));
  EXPECT_EQ(WEXITSTATUS(wait), 128 + SIGINT);
  const std::string said = ReadBytes(errPath);
  EXPECT_NE(said.find("flythrough: interrupted (Interrupt) after "), std::string::npos) << said;
  EXPECT_NE(said.find("; no video written; the PNG frames written stay\n"), std::string::npos) << said;
  EXPECT_EQ(FrameFiles(folder.path()), (std::vector<std::string>{"frames", "stderr.txt", "walk.txt"}));
  const std::vector<std::string> frames = FrameFiles(out);
  ASSERT_GE(frames.size(), 3u);
  for (const std::string& frame : frames) EXPECT_EQ(host::LoadPng(out + "/" + frame).width, 96) << frame;
}

// A text path is in the view's metres, or in the system --path-crs names;
// one that nowhere comes near the data is refused with both extents, and a
// hint where its numbers look like degrees.
TEST_F(Flythrough, ATextPathOutsideTheDataIsRefusedWithAHintForDegrees) {
  const std::array<double, 2> centre = host_test::ProjectLonLat(15.1, 46.1, "EPSG:32633");
  const std::string dem = host_test::WriteHeights(
      folder.PathOf("dem.tif"),
      host_test::RasterSpec(100, 100, host_test::NorthUp(centre[0] - 1500, centre[1] + 1500, 30)).System("EPSG:32633"),
      [](int c, int l) { return 300.0 + c - l; });
  const std::string degrees = folder.Write("degrees.txt", "15.1 46.1\n15.102 46.1\n");
  const std::string far = folder.Write("far.txt", "100000 100000\n100500 100000\n");
  struct Case {
    std::string path;
    std::vector<std::string> more;
    std::vector<std::string> said;  // pieces of the one line
    std::vector<std::string> unsaid;
  };
  const Case cases[] = {
      {degrees,
       {},
       {"flythrough: " + degrees + ": the path (15.1 to 15.102 east, 46.1 to 46.1 north) lies entirely outside the data (",
        " in WGS 84 / UTM zone 33N); its numbers look like longitude and latitude, while the view is in metres: give "
        "--path-crs EPSG:4326 to read them so\n"},
       {}},
      {far, {}, {"flythrough: " + far + ": the path (100000 to 100500 east, 100000 to 100000 north) lies entirely"}, {"longitude"}},
      {degrees, {"--path-crs", "EPSG:4326"}, {}, {"outside"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string out = folder.PathOf("frames-" + std::to_string(&c - cases));
    std::vector<std::string> args = {"--path", c.path, "--out", out, "--dem", dem, "--size", "48x32",
                                     "--frames", "10", "--max-frames", "2"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    testing::internal::CaptureStderr();
    const int status = RunFlythrough(args);
    const std::string said = testing::internal::GetCapturedStderr();
    for (const std::string& piece : c.said) EXPECT_NE(said.find(piece), std::string::npos) << piece << "\n" << said;
    for (const std::string& piece : c.unsaid) EXPECT_EQ(said.find(piece), std::string::npos) << piece << "\n" << said;
    if (c.said.empty()) {
      EXPECT_EQ(status, 0) << said;
      EXPECT_EQ(FrameFiles(out), (std::vector<std::string>{"frame-00001.png", "frame-00002.png"}));
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;  // the raster's line and the refusal
      EXPECT_FALSE(fs::exists(out));
    }
  }
  // The built-in sample lies nowhere, so no system places a path there.
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunFlythrough({"--path", degrees, "--out", folder.PathOf("none"), "--path-crs", "EPSG:4326"}), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "flythrough: --path-crs: the built-in sample region has no coordinate system to place the path in\n");
}

// Heights in UTM zone 33 around 15.1 E 46.1 N for GPX paths.
std::string UtmHeights(const TempFolder& folder) {
  const std::array<double, 2> centre = host_test::ProjectLonLat(15.1, 46.1, "EPSG:32633");
  return host_test::WriteHeights(
      folder.PathOf("utm.tif"),
      host_test::RasterSpec(100, 100, host_test::NorthUp(centre[0] - 1500, centre[1] + 1500, 30)).System("EPSG:32633"),
      [](int c, int l) { return 300.0 + c - l; });
}

// A track of three points recorded at the given times (empty: none).
std::string TimedGpx(const TempFolder& folder, const std::string& name, const std::vector<std::string>& times) {
  const double points[3][2] = {{15.1, 46.1}, {15.102, 46.1}, {15.102, 46.101}};
  std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                     "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<wpt lat=\"46.1\" lon=\"15.101\"><name>Bridge</name>"
                     "</wpt>\n<trk><trkseg>\n";
  for (std::size_t i = 0; i < 3; ++i) {
    char point[160];
    std::snprintf(point, sizeof point, "<trkpt lat=\"%.6f\" lon=\"%.6f\">%s</trkpt>\n", points[i][1], points[i][0],
                  i < times.size() ? ("<time>" + times[i] + "</time>").c_str() : "");
    text += point;
  }
  return folder.Write(name, text + "</trkseg></trk>\n</gpx>\n");
}

TEST_F(Flythrough, AGpxTrackIsWalkedAtItsRecordedPace) {
  const std::string dem = UtmHeights(folder);
  // 90 s recorded, played 30 times as fast at 2 frames a second: 3 s, so
  // frames at 0, 0.5, ... 3 s.
  const std::string gpx =
      TimedGpx(folder, "timed.gpx", {"2024-05-01T10:00:00Z", "2024-05-01T10:01:00Z", "2024-05-01T10:01:30Z"});
  const std::string out = folder.PathOf("paced");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough({"--path", gpx, "--out", out, "--dem", dem, "--size", "48x32", "--fps", "2",
                                    "--frames", "10", "--speed", "gpx:30"});
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("; at the recorded pace x30, 3.0 s, looking 2 s ahead, 2 fps\n"), std::string::npos) << said;
  EXPECT_EQ(FrameFiles(out).size(), 7u);
  // The same walk at its own pace takes the 90 s recorded.
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunFlythrough({"--path", gpx, "--out", folder.PathOf("real"), "--dem", dem, "--size", "48x32", "--fps",
                           "2", "--frames", "10", "--speed", "gpx", "--max-frames", "1"}),
            0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("; at the recorded pace, 90.0 s,"), std::string::npos);

  // Without times, or from a text path, the walk falls back on --speed and
  // says why.
  const std::string untimed = TimedGpx(folder, "untimed.gpx", {"2024-05-01T10:00:00Z"});
  struct Fallback {
    std::string path;
    std::vector<std::string> more;
    std::string says;
  };
  const Fallback fallbacks[] = {
      {untimed, {"--dem", dem}, untimed + ": 2 of its 3 points have no time; walking at 200 m/s instead\n"},
      {path, {}, path + ": a path of X Y lines has no times; walking at 200 m/s instead\n"},
  };
  for (const Fallback& f : fallbacks) {
    SCOPED_TRACE(f.path);
    std::vector<std::string> args = {"--path", f.path, "--out", folder.PathOf("fallback"), "--overwrite", "--size",
                                     "48x32", "--speed", "gpx", "--max-frames", "1"};
    args.insert(args.end(), f.more.begin(), f.more.end());
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunFlythrough(args), 0);
    const std::string fell = testing::internal::GetCapturedStderr();
    EXPECT_NE(fell.find("flythrough: note: " + f.says), std::string::npos) << fell;
    EXPECT_NE(fell.find("; 200 m/s looking 2 s ahead"), std::string::npos) << fell;
  }
}

TEST_F(Flythrough, AGpxTrackIsOnTheGroundUnlessTurnedOff) {
  const std::string dem = UtmHeights(folder);
  const std::string gpx = TimedGpx(folder, "drawn.gpx", {});
  const auto red = [](const platform::Bitmap& picture) {
    int n = 0;
    for (std::uint32_t p : picture.pixels) {
      const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      n += r >= 100 && r > 2 * g && r > 2 * b;
    }
    return n;
  };
  int seen[2] = {};
  for (const bool drawn : {true, false}) {
    const std::string out = folder.PathOf(drawn ? "drawn" : "plain");
    std::vector<std::string> args = {"--path", gpx, "--out", out, "--dem", dem, "--size", "96x64", "--pitch", "-45",
                                     "--height", "120", "--max-frames", "1"};
    if (!drawn) args.push_back("--no-draw-track");
    testing::internal::CaptureStderr();
    const int status = RunFlythrough(args);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << said;
    seen[drawn ? 0 : 1] = red(host::LoadPng(out + "/frame-00001.png"));
  }
  EXPECT_GT(seen[0], 20);
  EXPECT_EQ(seen[1], 0);
}

TEST_F(Flythrough, AHandMadePathHasItsCornersRoundedUnlessTurnedOff) {
  const std::string out = folder.PathOf("rounded");
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunFlythrough(Args(out, {"--max-frames", "1"})), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("flythrough: corners rounded to pass within 5 m of the points (--smooth 0 for none)\n"),
            std::string::npos)
      << said;
  // The right angle rounded within 5 m: an arc from 14.1 m before the
  // corner to 14.1 m after it, 5.3 m shorter than the two legs.
  EXPECT_NE(said.find(": 3 points, 394.7 m;"), std::string::npos) << said;
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunFlythrough(Args(folder.PathOf("sharp"), {"--max-frames", "1", "--smooth", "0"})), 0);
  const std::string sharp = testing::internal::GetCapturedStderr();
  EXPECT_EQ(sharp.find("corners rounded"), std::string::npos) << sharp;
  EXPECT_NE(sharp.find(": 3 points, 400.0 m;"), std::string::npos) << sharp;
}

TEST_F(Flythrough, AWalkThatShowsNoGroundSaysWhyOnce) {
  const std::string out = folder.PathOf("sky");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough(Args(out, {"--height", "9000", "--pitch", "-30", "--far", "1000"}));
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << said;
  const std::string why = "flythrough: the picture shows no ground: looking down 30.0 degrees from 9000 m above it";
  const std::size_t at = said.find(why);
  EXPECT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find(why, at + 1), std::string::npos) << said;
  EXPECT_NE(said.find("beyond the view's reach of 1000 m (from --far); give --far "), std::string::npos) << said;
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

// --overwrite writes a run's frames as every output is written: a link is
// followed (to nothing yet, it makes its target), a device written to,
// neither replaced by a file; a stale link beyond the run goes, its target
// stays.
TEST_F(Flythrough, OverwritingFollowsLinksAndWritesDevicesAmongTheFrames) {
  const std::string out = folder.PathOf("special");
  fs::create_directories(out);
  ASSERT_EQ(symlink("../made-by-the-link.png", (out + "/frame-00001.png").c_str()), 0);
  const std::string device = out + "/frame-00002.png";
  if (const std::string why = testing_support::MakeDeviceNode(device, testing_support::kNullDevice); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::string kept = folder.Write("kept.png", "someone's picture");
  ASSERT_EQ(symlink(kept.c_str(), (out + "/frame-00009.png").c_str()), 0);
  ASSERT_EQ(RunFlythrough(Args(out, {"--overwrite", "--max-frames", "3"})), 0);
  EXPECT_TRUE(fs::is_symlink(out + "/frame-00001.png"));
  EXPECT_EQ(host::LoadPng(folder.PathOf("made-by-the-link.png")).width, 48);
  EXPECT_TRUE(testing_support::IsCharacterDevice(device));
  EXPECT_EQ(host::LoadPng(out + "/frame-00003.png").width, 48);
  EXPECT_FALSE(fs::exists(fs::symlink_status(out + "/frame-00009.png")));
  EXPECT_EQ(ReadBytes(kept), "someone's picture");
}

// A frame that cannot be written stops the run: the frames before it stay,
// every file left is a whole PNG (frames already being written by other
// writers finish), nothing of the failed one or a temporary file is left,
// and the frames still queued are dropped rather than written.
TEST_F(Flythrough, AFrameThatCannotBeWrittenStopsTheRunAndLeavesOnlyWholeFrames) {
  const std::string out = folder.PathOf("blocked");
  fs::create_directories(out + "/frame-00003.png");  // no file replaces a folder
  const std::string walk = folder.Write("long.txt", "20000 20000\n20000 23000\n");
  testing::internal::CaptureStderr();
  const int status = RunFlythrough({"--path", walk, "--out", out, "--size", "48x32", "--fps", "25", "--overwrite"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("frame-00003.png"), std::string::npos) << said;
  EXPECT_EQ(said.find("wrote"), std::string::npos) << said;
  const std::vector<std::string> left = FrameFiles(out);
  ASSERT_GE(left.size(), 3u);
  EXPECT_EQ(left[0], "frame-00001.png");
  EXPECT_EQ(left[1], "frame-00002.png");
  EXPECT_TRUE(fs::is_directory(out + "/frame-00003.png"));
  // The walk has 376 frames; a stopped run wrote at most those the writers
  // held when it failed (four writers, two pictures each).
  EXPECT_LE(left.size(), 3u + 8u);
  for (const std::string& name : left) {
    if (name == "frame-00003.png") continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(FrameNumberOf(name)) << "not a frame's name: a temporary file left behind";
    EXPECT_EQ(host::LoadPng(out + "/" + name).width, 48);
  }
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
      {"neither folder nor video", {"--path", "p"}},
      {"an empty folder", {"--path", "p", "--out", ""}},
      {"an empty video", {"--path", "p", "--video", ""}},
      {"a video of no known kind", {"--path", "p", "--video", "walk.avi"}},
      {"a quality without a video", {"--path", "p", "--out", "d", "--quality", "20"}},
      {"a quality not whole", {"--path", "p", "--video", "v.mp4", "--quality", "20.5"}},
      {"a pace of no factor", {"--path", "p", "--out", "d", "--speed", "gpx:0"}},
      {"a pace not a number", {"--path", "p", "--out", "d", "--speed", "gpx:fast"}},
      {"a pace spelt otherwise", {"--path", "p", "--out", "d", "--speed", "GPX"}},
      {"smoothing below 0", {"--path", "p", "--out", "d", "--smooth", "-1"}},
      {"the track both ways", {"--path", "p", "--out", "d", "--draw-track", "--no-draw-track"}},
      {"a track too thin", {"--path", "p", "--out", "d", "--track-width", "0.1"}},
      {"a track colour past 255", {"--path", "p", "--out", "d", "--track-colour", "256,0,0"}},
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
