// tolvex3d render: options, the picture it writes and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "control/module_globals.h"
#include "host/cli/command_line.h"
#include "host/commands.h"
#include "host/raster_fixtures.h"
#include "host/region/png_file.h"
#include "host/view/render_options.h"
#include "support/scoped_env.h"
#include "support/special_files.h"
#include "support/temp_folder.h"

namespace {

// Runs the command in this process through the table host::Commands(), so tests can capture its
// standard error, set its environment and look at module state afterwards. The arguments leave out
// the command's own name. A table without "render" ends in an exception, which fails the test
// instead of passing for a status.
int RunRender(const std::vector<std::string>& args) {
  for (const host::Command& command : host::Commands())
    if (std::string(command.name) == "render") return command.run(args);
  throw std::logic_error("no render command");
}

// Opens in binary mode so the bytes come back untranslated. A file that cannot be opened gives an
// empty string, so two missing files would compare equal; the caller first has to establish that
// the file is there.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tests name their files through Made, which records them for TearDown to delete, or through Path
// when the file is never to exist or was already recorded.
class RenderCommand : public testing::Test {
 protected:
  // The process id keeps parallel runs of the suite apart.
  std::string Path(const std::string& name) {
    // testing::TempDir() ends in a path separator, so the file name is appended directly.
    return testing::TempDir() + "render_test_" + std::to_string(getpid()) + "_" + name;
  }
  // Runs after a fatal assertion too. Results of std::remove are ignored, since many recorded
  // names belong to pictures that a failing render was meant not to write.
  void TearDown() override {
    for (const std::string& p : made_) std::remove(p.c_str());
  }
  // The name is recorded before anything is written, so a file left by a test that stops halfway
  // is still deleted. Asking twice for one name records it twice, and the second removal then does
  // nothing. The path is returned as a copy, because later calls may move the vector's elements.
  std::string Made(const std::string& name) {
    made_.push_back(Path(name));
    return made_.back();
  }
  // A 2 km square plane of 100 m cells rising eastward, its south-west
  // corner at (x, y) in system (empty for none).
  std::string MadePlane(const std::string& name, double x, double y, const std::string& system = "") {
    // The raster is placed by its north-west corner, hence y + 2000: 20 rows of 100 reach from
    // there down to y. Heights go from 100 in column 0 to 195 in column 19, a gentle slope of 5
    // per cell. The lengths are in the system's own unit, so a system in feet makes the plane 2000
    // feet wide.
    return host_test::WriteHeights(Made(name), host_test::RasterSpec(20, 20, host_test::NorthUp(x, y + 2000, 100)).System(system),
                                   [](int c, int) { return 100 + 5 * c; });
  }
  // What the render said on standard error, and its status.
  std::pair<int, std::string> Said(const std::vector<std::string>& args) {
    // GoogleTest allows one capture of standard error at a time, so a test must not call this
    // while it has a capture of its own open. Fetching the text ends the capture.
    testing::internal::CaptureStderr();
    const int status = RunRender(args);
    return {status, testing::internal::GetCapturedStderr()};
  }

 private:
  std::vector<std::string> made_;
};

// The two renders differ in nothing but the output name, so a difference in the bytes would come
// from the drawing, the loading order or the PNG encoding.
TEST_F(RenderCommand, WritesThePictureAtTheRequestedSizeTheSameEveryTime) {
  const std::string first = Made("a.png"), second = Made("b.png");
  // A few frames load a few chunks: enough to show that loading is
  // repeatable too.
  const std::vector<std::string> view = {"--size", "160x80", "--info-mode", "2", "--frames", "12"};
  std::vector<std::string> a = {"--out", first}, b = {"--out", second};
  a.insert(a.end(), view.begin(), view.end());
  b.insert(b.end(), view.begin(), view.end());
  ASSERT_EQ(RunRender(a), 0);
  ASSERT_EQ(RunRender(b), 0);
  // Decoding the first picture and checking its size also shows that the byte comparison below is
  // not one of two empty strings.
  const platform::Bitmap picture = host::LoadPng(first);
  EXPECT_EQ(picture.width, 160);
  EXPECT_EQ(picture.height, 80);
  EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}

TEST_F(RenderCommand, TheSampleViewShowsLightAndShade) {
  // The default view of the built-in sample, its nearest chunks loaded.
  const std::string out = Made("default.png");
  ASSERT_EQ(RunRender({"--out", out, "--size", "300x150", "--frames", "80"}), 0);
  const platform::Bitmap picture = host::LoadPng(out);
  // The top left pixel is taken as sky, and every pixel of exactly that colour is left out of the
  // ground. This relies on the sky being one flat colour and on the view leaving that corner free
  // of ground.
  const std::uint32_t sky = picture.At(0, 0);
  std::vector<int> ground;
  for (const std::uint32_t p : picture.pixels)
    if (p != sky) ground.push_back(static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)));
  // Mostly ground, with lit flanks and shaded ones, not an even plain.
  ASSERT_GT(ground.size(), picture.pixels.size() / 2);
  std::sort(ground.begin(), ground.end());
  // The 10th and 90th percentiles of the brightness, a sum of three channels from 0 to 765. With
  // 30000 ground pixels these are elements 3000 and 27000, so a few extreme pixels cannot make an
  // even plain look shaded.
  const int dark = ground[ground.size() / 10], bright = ground[ground.size() * 9 / 10];
  EXPECT_GT(bright - dark, 200) << "from " << dark << " to " << bright;
}

// The number after "KEY": in the one line of JSON that --stats prints.
double StatsNumber(const std::string& said, const std::string& key) {
  // If the line is missing, the search for the key starts at npos and finds nothing, so the one
  // check below covers both. The key is searched with its quotes, which keeps "drawing" from
  // matching inside "map_drawing".
  const std::size_t line = said.find("{\"frames\":");
  const std::size_t at = said.find("\"" + key + "\":", line);
  // A key found after the end of the JSON line belongs to other output and counts as missing. When
  // no newline follows, find gives npos and the comparison is false.
  if (line == std::string::npos || at == std::string::npos || at > said.find('\n', line)) {
    ADD_FAILURE() << "no " << key << " in " << said;
    // The failure above does not stop the caller, so a number has to be returned; -1 also fails
    // the callers' checks for values of at least zero.
    return -1;
  }
  // Skips the key, its two quotes and the colon: for "chunks" that is 6 + 3 = 9 characters.
  // std::stod stops by itself at the comma or brace after the number.
  return std::stod(said.substr(at + key.size() + 3));
}

TEST_F(RenderCommand, StatsSplitTheTimeToTheSettledView) {
  const std::string out = Made("stats.png");
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunRender({"--out", out, "--size", "160x80", "--stats"}), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  // Every visible chunk comes in the first frame.
  EXPECT_EQ(StatsNumber(said, "frames"), 1) << said;
  EXPECT_GT(StatsNumber(said, "chunks"), 0);
  const double seconds = StatsNumber(said, "seconds");
  double parts = 0;
  // These six parts have to add up to the whole time. A new part in the printed line must be added
  // here as well, or the sum below falls short of "seconds".
  for (const char* part : {"map_drawing", "heights", "chunk_building", "drawing", "presenting", "other"}) {
    const double value = StatsNumber(said, part);
    EXPECT_GE(value, 0) << part;
    parts += value;
  }
  EXPECT_GT(StatsNumber(said, "map_drawing"), 0);
  EXPECT_GT(StatsNumber(said, "heights"), 0);
  // The fixed 1e-6 allows for rounding in the printed numbers, and the relative term keeps the
  // tolerance in proportion on long runs.
  EXPECT_NEAR(parts, seconds, 1e-6 + 1e-9 * seconds);
  const double share = StatsNumber(said, "control_share");
  // The share is what remains after the time spent on map drawing and heights. With 2 s in total,
  // 0.5 s of map drawing and 0.3 s of heights it would be 1 - 0.8 / 2 = 0.6.
  EXPECT_NEAR(share, 1 - (StatsNumber(said, "map_drawing") + StatsNumber(said, "heights")) / seconds, 1e-9);
  // Without the option nothing of the kind is printed.
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunRender({"--out", out, "--size", "160x80"}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("control_share"), std::string::npos);
}

// The track's strong red, lit and shaded, which neither the sample's map
// nor its sky has.
int TrackPixels(const platform::Bitmap& picture) {
  int n = 0;
  for (std::uint32_t p : picture.pixels) {
      const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      // Adds 1 for a pixel that passes. Comparing red with twice the other channels, not with a
      // fixed colour, lets shaded track pixels count: (120, 40, 30) passes, while a brown (120,
      // 70, 30) does not, as 120 is below 140. The lower limit of 100 drops near-black pixels,
      // whose ratios mean little.
      n += r >= 100 && r > 2 * g && r > 2 * b;
    }
  return n;
}

TEST_F(RenderCommand, ATrackIsDrawnOnTheGroundWhereItRuns) {
  // Ahead of the eye, looking down on it; then turned away from it.
  const std::string track = Made("track.txt");
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the render reads it. The track begins 300 m north of the eye, runs 600 m further
  // north and then turns north-east.
  std::ofstream(track) << "20000 19800\n20000 20400\n20300 20600\n";
  const std::string on = Made("on.png"), without = Made("without.png"), away = Made("away.png");
  const std::vector<std::string> view = {"--size", "160x100", "--eye", "20000,19500", "--pitch", "-40", "--height",
                                         "300"};
  std::vector<std::string> args = {"--out", on, "--track", track, "--track-width", "6"};
  args.insert(args.end(), view.begin(), view.end());
  const auto [status, said] = Said(args);
  ASSERT_EQ(status, 0) << said;
  // The count of points shows that the whole file was read, which the pixels alone could not tell.
  EXPECT_NE(said.find("render: drawing the track " + track + ": 3 points, 0 waypoints\n"), std::string::npos) << said;
  args = {"--out", without};
  args.insert(args.end(), view.begin(), view.end());
  ASSERT_EQ(RunRender(args), 0);
  // Same eye and track, but facing the other way, so a track drawn as an overlay without regard to
  // its position would show up here.
  args = {"--out", away, "--track", track, "--bearing", "180"};
  args.insert(args.end(), view.begin(), view.end());
  ASSERT_EQ(RunRender(args), 0);
  EXPECT_GT(TrackPixels(host::LoadPng(on)), 100);
  // Without a track nothing may pass TrackPixels; this is what ties the count above to the track
  // and not to the sample's own colours.
  EXPECT_EQ(TrackPixels(host::LoadPng(without)), 0);
  EXPECT_EQ(TrackPixels(host::LoadPng(away)), 0);
}

TEST_F(RenderCommand, TheSkyColourFillsWhatTheGroundLeaves) {
  const std::string out = Made("sky.png");
  // Looking up: nothing but sky.
  ASSERT_EQ(RunRender({"--out", out, "--size", "64x32", "--sky", "10,20,30", "--pitch", "60", "--frames", "3"}),
            0);
  const platform::Bitmap picture = host::LoadPng(out);
  // Pixels are 0xAARRGGBB, so 10,20,30 becomes 0A, 14, 1E behind an opaque FF. The exact match
  // also shows that the sky is not shaded or blended.
  EXPECT_EQ(picture.At(0, 0), 0xFF0A141Eu);
  EXPECT_EQ(picture.At(63, 0), 0xFF0A141Eu);
}

TEST_F(RenderCommand, HeightsFromAGridFileShowGroundUnderTheSky) {
  // A few chunks around the plane's centre.
  const std::string plane = MadePlane("plane.tif", 0, 0);
  const std::string out = Made("grid.png");
  ASSERT_EQ(RunRender({"--out", out, "--dem", plane, "--size", "80x40", "--pitch", "-10", "--sky",
                       "10,20,30", "--frames", "30"}),
            0);
  // With the camera tilted down by 10 degrees, the top row should still be sky and the bottom row,
  // 39 of 40, ground. Giving the sky a known colour makes both checks exact without knowing the
  // ground's colour.
  const platform::Bitmap picture = host::LoadPng(out);
  EXPECT_EQ(picture.At(40, 0), 0xFF0A141Eu);
  EXPECT_NE(picture.At(40, 39), 0xFF0A141Eu);
}

TEST_F(RenderCommand, AGridFarFromTheOriginShowsGroundAtItsRealCoordinates) {
  // At southern-hemisphere UTM coordinates, beyond what the control can
  // hold in its own coordinates.
  const std::string plane = MadePlane("south.tif", 500000, 9000000, "EPSG:32733");
  struct Case {
    std::vector<std::string> eye;
    const char* printed;
  };
  // Without --eye the view starts over the middle of the plane: 500000 + 1000 and 9000000 + 1000.
  // The second case names a point off the centre, so a position that merely defaults to the middle
  // cannot pass it.
  const Case cases[] = {
      {{}, "eye at (501000.0, 9001000.0)"},
      {{"--eye", "500600,9000400"}, "eye at (500600.0, 9000400.0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    const std::string out = Made("south.png");
    std::vector<std::string> args = {"--out",   out,   "--dem",    plane,      "--size", "80x40",
                                     "--pitch", "-10", "--sky", "10,20,30", "--frames", "30"};
    args.insert(args.end(), c.eye.begin(), c.eye.end());
    testing::internal::CaptureStderr();
    const int status = RunRender(args);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << said;
    // What the user gave, and what the control reported back.
    EXPECT_NE(said.find("render: " + plane + ", " + c.printed), std::string::npos) << said;
    // The first message repeats what was asked for, the second what came back from the control.
    // Both must show real coordinates, so any shift used to fit them into the control has to be
    // undone before printing.
    EXPECT_NE(said.find(std::string("the control reports the ") + c.printed), std::string::npos) << said;
    const platform::Bitmap picture = host::LoadPng(out);
    EXPECT_EQ(picture.At(40, 0), 0xFF0A141Eu);
    EXPECT_NE(picture.At(40, 39), 0xFF0A141Eu);
  }
}

// Over heights in US survey feet, --eye takes view metres: the user is
// told where they put it and what they may have meant, once; 700 km from
// the data, beyond the view's reach, nothing is drawn.
TEST_F(RenderCommand, AnEyeFarFromHeightsInFeetIsNoted) {
  // EPSG:2263 is in US survey feet, so this plane runs from 980000 to 982000 feet east and from
  // 198000 to 200000 feet north.
  const std::string feet = MadePlane("feet.tif", 980000, 198000, "EPSG:2263");
  const std::string out = Made("feet.png");
  const auto [status, said] =
      Said({"--out", out, "--dem", feet, "--size", "32x16", "--frames", "3", "--eye", "981000,199000"});
  EXPECT_EQ(status, 1) << said;
  EXPECT_FALSE(std::filesystem::exists(out));
  // The distance is to the nearest point of the data, its north-east corner. 982000 and 200000
  // feet are about 299314 m and 60960 m, leaving 681686 m and 138040 m to the eye, and so 695522 m
  // in a straight line.
  EXPECT_NE(said.find("render: the eye at (981000, 199000) is 695522 m from the data, farther than the view reaches"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("shown in NAD83 / New York Long Island (ftUS), in metres\n"), std::string::npos) << said;
  // The refusal gives the reading in feet too; no note says it again.
  EXPECT_NE(said.find("feet.tif's own units (US survey foot) (981000.0, 199000.0) is (299009."),
            std::string::npos)
      << said;
  std::istringstream lines(said);
  int told = 0;
  // Counts lines, not occurrences, so a single message may mention the eye more than once.
  for (std::string line; std::getline(lines, line);) told += line.find("the eye at") != std::string::npos;
  EXPECT_EQ(told, 1) << said;
}

TEST_F(RenderCommand, APictureComesOnlyFromAFrameThatWasDrawn) {
  struct Case {
    const char* faults;
    int status;
  };
  // Lost from the start: for ever, or for 40 device checks, after which
  // the device is made anew and the view drawn.
  for (const Case& c : {Case{"lost=999999999@0", 1}, Case{"lost=40@0", 0}}) {
    SCOPED_TRACE(c.faults);
    // The status goes into the name so that the case which must leave no file and the one which
    // must write a picture do not share a path.
    const std::string out = Made(std::string("lost") + std::to_string(c.status) + ".png");
    int status = 0;
    std::string said;
    {
      // The variable is needed while the render runs and no longer, which is why the render sits
      // in its own block and its results are declared outside it.
      const ScopedEnv faults("TOLVEX3D_D3D9_FAULTS", c.faults);
      testing::internal::CaptureStderr();
      status = RunRender({"--out", out, "--size", "64x32", "--sky", "10,20,30", "--pitch", "60", "--frames", "3"});
      said = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(status, c.status) << said;
    if (c.status != 0) {
      EXPECT_NE(said.find("render: the graphics device was lost and did not come back\n"), std::string::npos)
          << said;
      EXPECT_FALSE(std::ifstream(out).good());
    } else {
      // The view looks up at the sky, so this one colour shows that a frame was drawn after the
      // device came back, and not just that a file was made.
      EXPECT_EQ(host::LoadPng(out).At(0, 0), 0xFF0A141Eu) << said;
    }
  }
}

TEST_F(RenderCommand, AMiniMapSavesTheWindowsPicture) {
  const std::string out = Made("mini.png");
  ASSERT_EQ(RunRender({"--out", out, "--size", "200x100", "--map-type", "Mini"}), 0);
  EXPECT_EQ(host::LoadPng(out).width, 200);
  // The request no frame took is withdrawn: the next control would
  // otherwise print its first frame, before any ground is loaded.
  EXPECT_FALSE(control::Module().PrintPending);
}

TEST_F(RenderCommand, FailuresAreReportedWithAStatus) {
  // A sound view whose output folder does not exist: the failure comes from saving the picture and
  // is returned as a status, not thrown.
  EXPECT_EQ(RunRender({"--out", "/nonexistent-folder/x.png", "--size", "32x16"}), 1);
  const std::string out = Made("never.png");
  // Path, not Made, because this file must not exist. The renders with a bad --dem share one
  // output name, so the check at the end of the test covers them together.
  EXPECT_EQ(RunRender({"--out", out, "--dem", Path("missing.asc")}), 1);
  // This header stops after the two counts: it gives no corner, no cell size and no heights.
  std::ofstream(Made("bad.asc")) << "ncols 2\nnrows 2\n";
  EXPECT_EQ(RunRender({"--out", out, "--dem", Path("bad.asc")}), 1);
  // Cells so large that the grid has no finite extent.
  std::ofstream(Made("endless.asc")) << "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1e308\n1 2\n3 4\n";
  // Two cells of 1e308 make 2e308, above the largest double of about 1.8e308, so the extent
  // overflows to infinity although the cell size itself is a valid number.
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunRender({"--out", out, "--dem", Path("endless.asc")}), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  // rfind with position 0 can match at the very start only, so this tests a prefix. Together with
  // the next check, that the first newline is the last character, it means the message is exactly
  // one line.
  EXPECT_EQ(said.rfind("render: " + Path("endless.asc") + ":", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_FALSE(std::ifstream(out).good());
}

TEST_F(RenderCommand, FailuresQuoteNamesAndFileContentsWithControlCharactersEscaped) {
  // A VRT whose source GDAL names in its message when it cannot read it.
  std::ofstream(Made("bad.vrt"))
      << "<VRTDataset rasterXSize=\"2\" rasterYSize=\"2\"><GeoTransform>0,1,0,2,0,-1</GeoTransform>"
         "<VRTRasterBand dataType=\"Float32\" band=\"1\"><SimpleSource><SourceFilename>\x1b[2J.tif</SourceFilename>"
         "<SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>";
  // The escape character reaches the message in two ways: from inside the VRT, through GDAL's own
  // error text, and from the name of a file that does not exist.
  for (const std::string& dem : {Path("bad.vrt"), Path("\x1b]0;title\a.asc")}) {
    SCOPED_TRACE(dem);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunRender({"--out", Made("never.png"), "--dem", dem, "--size", "32x16", "--frames", "2"}), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\\x1B"), std::string::npos) << said;
    // Newline is the one control character allowed. The cast matters where char is signed: bytes
    // from 0x80 up, as in UTF-8 text, would otherwise be negative and fail the comparison.
    for (const char c : said) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << said;
  }
}

TEST_F(RenderCommand, AGraphicsFailureIsOneLineOnStandardError) {
  // Every device creation fails, so the first frame gives up with the
  // control's several-line text.
  const std::string out = Made("failed.png");
  int status = 0;
  std::string said;
  {
    const ScopedEnv faults("TOLVEX3D_D3D9_FAULTS", "fail-create=6");
    testing::internal::CaptureStderr();
    status = RunRender({"--out", out, "--size", "32x16"});
    said = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(status, 1);
  // Other lines may come before the failure, so the check starts from the last message that
  // carries the command's prefix.
  const std::size_t lastLine = said.rfind("render: ");
  ASSERT_NE(lastLine, std::string::npos) << said;
  const std::string last = said.substr(lastLine);
  // The control's text is expected on one line with nothing between "F=22" and "This", which is
  // how it reads once its line breaks are gone.
  EXPECT_NE(last.find("Unable to create DirectX Device B=32 F=22This error"), std::string::npos) << said;
  EXPECT_EQ(last.find('\n'), last.size() - 1) << said;
  EXPECT_FALSE(std::ifstream(out).good());
}

// The picture goes into what the name stands for, and only a written
// picture counts as one.
TEST(RenderOutput, IsWrittenThroughLinksAndIntoDevicesWithoutReplacingThem) {
  TempFolder folder;
  // The old content is no PNG, so loading the target afterwards succeeds only if the picture was
  // written through the link.
  const std::string target = folder.Write("target.png", "old");
  // A relative link is resolved from the folder that holds it, so it points at the target whatever
  // the current folder is.
  std::filesystem::create_symlink("target.png", folder.PathOf("link.png"));
  const std::vector<std::string> view = {"--size", "32x16", "--frames", "1"};
  auto render = [&](const std::string& out) {
    std::vector<std::string> args = {"--out", out};
    args.insert(args.end(), view.begin(), view.end());
    testing::internal::CaptureStderr();
    const int status = RunRender(args);
    return std::make_pair(status, testing::internal::GetCapturedStderr());
  };
  EXPECT_EQ(render(folder.PathOf("link.png")).first, 0);
  // Writing to a new file and renaming it over the name would turn the link into a regular file;
  // this check rules that out.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("link.png")));
  EXPECT_EQ(host::LoadPng(target).width, 32);

  const std::string null = folder.PathOf("null"), full = folder.PathOf("full");
  // Each call gives an empty string on success and otherwise a reason, so the joined text is empty
  // only if both nodes were made.
  const std::string why = testing_support::MakeDeviceNode(null, testing_support::kNullDevice) +
                          testing_support::MakeDeviceNode(full, testing_support::kFullDevice);
  // Making device nodes may not be permitted where the tests run. Skipping here, after the link
  // checks, means those have still been carried out.
  if (!why.empty()) GTEST_SKIP() << why;
  std::filesystem::create_symlink("full", folder.PathOf("to-full.png"));
  EXPECT_EQ(render(null).first, 0);
  // The full device is tried directly and through a link. It can be opened but takes no data, so
  // the failure shows up on writing, and the message must name the path the user gave, not what
  // the link leads to.
  for (const std::string& out : {full, folder.PathOf("to-full.png")}) {
    SCOPED_TRACE(out);
    const auto [status, said] = render(out);
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("render: the control could not write " + out), std::string::npos) << said;
    // The success message must not appear before the failure is known.
    EXPECT_EQ(said.find("wrote"), std::string::npos) << said;
  }
  // Neither the successful write nor the cleaning up after a failed one may delete these nodes or
  // put a regular file in their place.
  EXPECT_TRUE(testing_support::IsCharacterDevice(null));
  EXPECT_TRUE(testing_support::IsCharacterDevice(full));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("to-full.png")));
}

TEST_F(RenderCommand, TheEyeGoesWhereItsLongitudeAndLatitudeAre) {
  // A raster in longitude and latitude south of the equator, shown in UTM
  // zone 19 south.
  const std::string dem = host_test::WriteHeights(
      Made("andes.tif"), host_test::RasterSpec(60, 60, host_test::NorthUp(-71.2, -33.2, 0.001)).System("EPSG:4326"),
      [](int c, int l) { return 900.0 + 3 * c + 2 * l; });
  // The expected position is computed by the fixture's own projection instead of being taken from
  // the command's output. Longitude comes first here, as in --eye-lonlat. The point is the
  // raster's centre: 30 cells of 0.001 degrees from -71.2 and from -33.2.
  const std::array<double, 2> proj = host_test::ProjectLonLat(-71.17, -33.23, "EPSG:32719");
  char expected[80];
  std::snprintf(expected, sizeof expected, "eye at (%.1f, %.1f)", proj[0], proj[1]);
  const std::string out = Made("andes.png");
  const auto [status, said] = Said({"--out", out, "--dem", dem, "--eye-lonlat", "-71.17,-33.23", "--size", "80x40",
                                    "--sky", "10,20,30", "--frames", "30"});
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("render: " + dem + ", " + expected), std::string::npos) << said;
  EXPECT_NE(said.find(std::string("the control reports the ") + expected), std::string::npos) << said;
  EXPECT_NE(said.find(dem + ": 60 x 60 cells in WGS 84 (EPSG:4326), shown in WGS 84 / UTM zone 19S (EPSG:32719)"),
            std::string::npos)
      << said;
  const platform::Bitmap picture = host::LoadPng(out);
  EXPECT_EQ(picture.At(40, 0), 0xFF0A141Eu);
  EXPECT_NE(picture.At(40, 39), 0xFF0A141Eu);
}

TEST_F(RenderCommand, AMapRasterColoursTheGround) {
  // A red map over the whole plane.
  const std::string dem = MadePlane("mapped.tif", 300000, 5000000, "EPSG:32633");
  // The map spans 299000 to 303000 east and 4999000 to 5003000 north, 1 km beyond the plane on
  // each side, so no ground is left without map.
  const std::string map = host_test::WriteRaster(
      Made("red.tif"), host_test::RasterSpec(8, 8, host_test::NorthUp(299000, 5003000, 500)).System("EPSG:32633").Bands(3).Type(GDT_Byte),
      [](int band, int, int) { return band == 1 ? 230.0 : 20.0; });
  const std::string out = Made("mapped.png");
  const auto [status, said] = Said({"--out", out, "--dem", dem, "--map", map, "--size", "80x40", "--pitch", "-30",
                                    "--frames", "40"});
  ASSERT_EQ(status, 0) << said;
  const std::uint32_t ground = host::LoadPng(out).At(40, 35);
  // The map's red is 11.5 times its green (230 to 20). Asking for three times leaves room for
  // shading and filtering, yet ground without the map's colour would not reach it. The pixel lies
  // near the bottom of the picture, well below the horizon.
  EXPECT_GT((ground >> 16) & 0xFF, 3 * ((ground >> 8) & 0xFF)) << std::hex << ground;
}

TEST_F(RenderCommand, TheMapResolutionFollowsTheMapRasterUnlessGiven) {
  // Two map pixels a cell, between 400 and 1000 a kilometre; one line
  // says what was chosen, and nothing is chosen when the user says. An eye
  // far off takes coarser pixels for the reach, and that line alone says
  // so.
  const std::string dem = MadePlane("under.tif", 300000, 5000000, "EPSG:32633");
  struct Case {
    double cell;
    std::vector<std::string> more;
    const char* said;  // empty: no line
  };
  // Cells of 4 m give 2 m pixels, 500 a kilometre. Cells of 30 m would give about 67 and are
  // raised to 400; cells of 0.25 m would give 8000 and are held at 1000. In the last case the eye
  // stands 15 km south of the data, which overrides the 500 that its 4 m cells would get.
  const Case cases[] = {
      {4, {}, "map pixels of 2 m (--pixels-per-km 500) for "},
      {30, {}, "map pixels of 2.5 m (--pixels-per-km 400) for "},
      {0.25, {}, "map pixels of 1 m (--pixels-per-km 1000) for "},
      {0.25, {"--pixels-per-km", "700"}, ""},
      {4, {"--eye", "300000,4985000"}, "map pixels of 10 m (--pixels-per-km 100), so that the control's chunks hold"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cell);
    // The limit of 400 cells a side keeps the test's rasters small. At 0.25 m the map then covers
    // just 100 m of the plane, which does not matter, as the choice under test follows the cell
    // size. For 30 m cells the division is cut down to 66.
    const int cells = static_cast<int>(std::min(400.0, 2000 / k.cell));
    const std::string map = host_test::WriteRaster(
        Made("cells.tif"),
        host_test::RasterSpec(cells, cells, host_test::NorthUp(300000, 5002000, k.cell)).System("EPSG:32633").Bands(3).Type(GDT_Byte),
        [](int band, int c, int) { return 50.0 * band + c % 7; });
    std::vector<std::string> args = {"--out", Made("cells.png"), "--dem", dem, "--map", map, "--size", "40x20", "--frames", "5"};
    args.insert(args.end(), k.more.begin(), k.more.end());
    const auto [status, said] = Said(args);
    ASSERT_EQ(status, 0) << said;
    const std::size_t line = said.find("map pixels of");
    if (*k.said) {
      // Messages ending in " for " go on with the map's path, which is known only at run time and
      // is added here. The message about the far eye does not name the map.
      const bool forTheMap = std::string(k.said).ends_with(" for ");
      EXPECT_NE(said.find(std::string("render: ") + k.said + (forTheMap ? map : "")), std::string::npos) << said;
      // Searching from one past the first match finds a repeated message. Had there been no first
      // match, npos + 1 wraps to 0 and the search again finds nothing, leaving the check above to
      // report it.
      EXPECT_EQ(said.find("map pixels of", line + 1), std::string::npos) << "told twice\n" << said;
    } else {
      EXPECT_EQ(line, std::string::npos) << said;
    }
  }
}

TEST_F(RenderCommand, ARasterThatFailsWhileDrawingIsOneLineAndNoPicture) {
  // Tiles cut off the end of the file fail as the control asks for them.
  const std::string dem = host_test::WriteHeights(
      Made("cut.tif"),
      host_test::RasterSpec(512, 512, host_test::NorthUp(0, 5120, 10))
          .Options({"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64", "COMPRESS=DEFLATE"}),
      [](int c, int l) { return 100 + 20 * std::sin(c * 0.3) * std::cos(l * 0.2); });
  // Keeping the first third leaves a file that still opens, as the expected message is about
  // reading cells. The error therefore arises while frames are being drawn, after the options and
  // the raster have been accepted.
  std::filesystem::resize_file(dem, std::filesystem::file_size(dem) / 3);
  const std::string out = Made("cut.png");
  const auto [status, said] = Said({"--out", out, "--dem", dem, "--size", "80x40", "--frames", "40"});
  EXPECT_EQ(status, 1);
  const std::size_t last = said.rfind("render: ");
  ASSERT_NE(last, std::string::npos) << said;
  // Earlier lines may report normal progress, so the last message is cut out first and then tested
  // for its prefix and for ending in its sole newline.
  EXPECT_EQ(said.substr(last).rfind("render: " + dem + ": cannot read its cells", 0), 0u) << said;
  EXPECT_EQ(said.substr(last).find('\n'), said.size() - last - 1) << said;
  EXPECT_FALSE(std::ifstream(out).good());
}

TEST_F(RenderCommand, ACrsNoViewCanTakeIsOneLine) {
  const std::string dem = MadePlane("crs.tif", 500000, 5000000, "EPSG:32633");
  const std::string out = Made("crs.png");
  const auto [status, said] = Said({"--out", out, "--dem", dem, "--crs", "EPSG:4326"});
  EXPECT_EQ(status, 1);
  // EPSG:4326 counts in degrees, while the view needs a system in lengths. The raster itself is
  // projected, so the refusal can come from --crs alone.
  EXPECT_EQ(said.rfind("render: --crs: WGS 84 (EPSG:4326) is not a projected system", 0), 0u) << said;
  EXPECT_FALSE(std::ifstream(out).good());
}

TEST(RenderOptions, DefaultsAndValues) {
  const host::RenderOptions d = host::ParseRenderOptions({"--out", "v.png"});
  EXPECT_EQ(d.width, 1200);
  EXPECT_EQ(d.height, 600);
  EXPECT_EQ(d.heightAboveGround, 300);
  EXPECT_EQ(d.pitchDegrees, -10);
  // Options without a fixed default stay empty, which lets the render tell "not given" from a
  // chosen value and work one out from the data.
  EXPECT_FALSE(d.pixelsPerKm.has_value());
  EXPECT_EQ(d.mapType, "Sample");
  EXPECT_FALSE(d.eyeX.has_value());
  EXPECT_FALSE(d.stats);
  const host::RenderOptions o = host::ParseRenderOptions(
      {"--out", "v.png", "--size", "640x480", "--eye", "1200.5,-3", "--sky", "1,2,300", "--sun", "45", "--stats"});
  EXPECT_TRUE(o.stats);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(*o.eyeX, 1200.5);
  EXPECT_EQ(*o.eyeY, -3);
  // A sky component above 255 is kept as given by the parser, unlike --nodata-colour, which
  // refuses 300 in the cases below.
  EXPECT_EQ(o.sky->blue, 300);
  EXPECT_EQ(*o.sunDegrees, 45);
}

// The parameter is one complete argument list, so a new case needs no new test body.
class BadRenderOptions : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadRenderOptions, AreUsageErrors) { EXPECT_THROW(host::ParseRenderOptions(GetParam()), host::UsageError); }

// A case passes on any UsageError, whatever its message. A new one should therefore have a single
// thing wrong and otherwise be complete, with --out and, for map options, --dem and --map;
// otherwise a different error could hide the one meant. The bad values include a width of 0, a
// longitude of 190, a band numbered 0 and percentiles in falling order.
INSTANTIATE_TEST_SUITE_P(Cases, BadRenderOptions,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"--out", "v.png", "--size", "12"},
                                         std::vector<std::string>{"--out", "v.png", "--size", "0x10"},
                                         std::vector<std::string>{"--out", "v.png", "--eye", "1"},
                                         std::vector<std::string>{"--out", "v.png", "--sky", "1,2"},
                                         std::vector<std::string>{"--out", "v.png", "--sun", "4.5"},
                                         std::vector<std::string>{"--out", "v.png", "--frames", "0"},
                                         std::vector<std::string>{"--out", "v.png", "--map", "m.png"},
                                         std::vector<std::string>{"--out", "v.png", "--pixels-per-km", "-1"},
                                         std::vector<std::string>{"--out", "v.png", "--eye", "1,2", "--eye-lonlat", "1,2"},
                                         std::vector<std::string>{"--out", "v.png", "--eye-lonlat", "190,2"},
                                         std::vector<std::string>{"--out", "v.png", "--crs", "EPSG:32633"},
                                         std::vector<std::string>{"--out", "v.png", "--dem", "d.tif", "--cache-mb", "8"},
                                         std::vector<std::string>{"--out", "v.png", "extra"},
                                         // The host's own map and the reach take values they know.
                                         std::vector<std::string>{"--out", "v.png", "--map-style", "hills"},
                                         std::vector<std::string>{"--out", "v.png", "--contours", "0"},
                                         std::vector<std::string>{"--out", "v.png", "--nodata-colour", "300,0,0"},
                                         std::vector<std::string>{"--out", "v.png", "--nodata-colour", "1,2"},
                                         std::vector<std::string>{"--out", "v.png", "--far", "-5"},
                                         std::vector<std::string>{"--out", "v.png", "--relief-colours="},
                                         // The map's options need a map, and values they know.
                                         std::vector<std::string>{"--out", "v.png", "--dem", "d.tif", "--map-bands", "1"},
                                         std::vector<std::string>{"--out", "v.png", "--dem", "d.tif", "--map", "m.tif",
                                                                  "--map-resampling", "lanczos"},
                                         std::vector<std::string>{"--out", "v.png", "--dem", "d.tif", "--map", "m.tif",
                                                                  "--map-bands", "1,2"},
                                         std::vector<std::string>{"--out", "v.png", "--dem", "d.tif", "--map", "m.tif",
                                                                  "--map-bands", "0"},
                                         std::vector<std::string>{"--out", "v.png", "--dem", "d.tif", "--map", "m.tif",
                                                                  "--map-stretch", "percent:98,2"},
                                         std::vector<std::string>{"--out", "v.png", "--dem", "d.tif", "--map", "m.tif",
                                                                  "--map-stretch", "percent:2"},
                                         std::vector<std::string>{"--out", "v.png", "--dem", "d.tif", "--map", "m.tif",
                                                                  "--map-stretch", "gamma"}));

TEST(RenderOptions, MapOptions) {
  const host::RenderOptions o = host::ParseRenderOptions({"--out", "v.png", "--dem", "d.tif", "--map", "m.tif",
                                                          "--map-resampling", "bilinear", "--map-bands", "4,3,2",
                                                          "--map-stretch", "percent:1,99.5"});
  EXPECT_EQ(o.mapOptions.resampling, host::MapResampling::kBilinear);
  // Bands keep the order in which they were given, since that order decides which band becomes
  // red, green and blue.
  EXPECT_EQ(o.mapOptions.bands, (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(o.mapOptions.stretch.kind, host::MapStretch::Kind::kPercent);
  EXPECT_EQ(o.mapOptions.stretch.low, 1);
  EXPECT_EQ(o.mapOptions.stretch.high, 99.5);
  const host::RenderOptions d = host::ParseRenderOptions({"--out", "v.png", "--dem", "d.tif", "--map", "m.tif"});
  EXPECT_EQ(d.mapOptions.resampling, host::MapResampling::kCubic);
  // An empty list means that no bands were chosen, not that none are to be drawn.
  EXPECT_TRUE(d.mapOptions.bands.empty());
  EXPECT_EQ(d.mapOptions.stretch.kind, host::MapStretch::Kind::kAutomatic);
}

}  // namespace
