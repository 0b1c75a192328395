// What a user of real data sees: views that reach the ground from outside
// the data and from high up, no-data drawn as no data, and the messages
// that explain a view in the user's own coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/commands.h"
#include "host/raster_fixtures.h"
#include "host/region/png_file.h"
#include "control/settings_report.h"
#include "host/view/view_reach.h"
#include "host/view/view_settings_file.h"

namespace {

using host_test::NorthUp;
using host_test::RasterSpec;

constexpr std::uint32_t kSky = 0xFF0A141Eu;  // --sky 10,20,30

int RunRender(const std::vector<std::string>& args) {
  for (const host::Command& command : host::Commands())
    if (std::string(command.name) == "render") return command.run(args);
  throw std::logic_error("no render command");
}

class RealData : public testing::Test {
 protected:
  // 4 km square of hills, 40 x 40 cells of 100 m, its south-west corner at
  // (500000, 5000000) in UTM zone 33; hole(c, l) cells are no data.
  template <typename Hole>
  std::string Hills(const std::string& name, Hole hole) {
    return host_test::WriteHeights(
        folder_.Path(name), RasterSpec(40, 40, NorthUp(500000, 5004000, 100)).System("EPSG:32633").NoData(-9999),
        [&](int c, int l) {
          return hole(c, l) ? -9999.0 : 400 + 150 * std::sin(c / 4.0) * std::cos(l / 5.0) + 5.0 * c;
        });
  }
  std::string Hills() {
    return Hills("hills.tif", [](int, int) { return false; });
  }
  struct Run {
    int status;
    std::string said;
    platform::Bitmap picture;
  };
  // A render of 120 x 80 under the sky colour kSky.
  Run Render(const std::string& dem, std::vector<std::string> view) {
    const std::string out = folder_.Path("view.png");
    std::filesystem::remove(out);
    std::vector<std::string> args = {"--out", out, "--size", "120x80", "--sky", "10,20,30"};
    if (!dem.empty()) args.insert(args.end(), {"--dem", dem});
    args.insert(args.end(), view.begin(), view.end());
    testing::internal::CaptureStderr();
    Run run;
    run.status = RunRender(args);
    run.said = testing::internal::GetCapturedStderr();
    if (std::filesystem::exists(out)) run.picture = host::LoadPng(out);
    return run;
  }
  static double SkyShare(const platform::Bitmap& b) {
    long long sky = 0;
    for (const std::uint32_t p : b.pixels) sky += p == kSky;
    return static_cast<double>(sky) / static_cast<double>(b.pixels.size());
  }
  host_test::Folder folder_{"view_reach_test"};
};

TEST_F(RealData, ViewsFromOutsideAndFromHighUpReachTheGround) {
  const std::string dem = Hills();
  struct Case {
    const char* name;
    std::vector<std::string> view;
  };
  const Case cases[] = {
      // 3 km south of the data, looking north across it.
      {"FromOutside", {"--eye", "502000,4997000", "--height", "1200", "--pitch", "-12"}},
      // 12 km straight down: the ground fills the picture, data and around.
      {"FromHighUp", {"--height", "12000", "--pitch", "-90"}},
      // 20 km: more ground than the chunks of the default map pixels hold.
      {"FromHigherUp", {"--height", "20000", "--pitch", "-90"}},
      {"HighUpAtASlant", {"--eye", "502000,4990000", "--height", "8000", "--pitch", "-35"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run run = Render(dem, c.view);
    ASSERT_EQ(run.status, 0) << run.said;
    EXPECT_NE(run.said.find("chosen for the data and the eye (--far sets it)"), std::string::npos) << run.said;
    // The lower half of the picture is ground, every pixel of it.
    for (int r = 40; r < 80; ++r)
      for (int col = 0; col < 120; ++col) ASSERT_NE(run.picture.At(col, r), kSky) << col << ", " << r;
    // The data itself shows: more colours than the flat ground around it.
    std::set<std::uint32_t> colours(run.picture.pixels.begin(), run.picture.pixels.end());
    EXPECT_GT(colours.size(), 50u);
  }
  // The view from 20 km holds its reach in chunks of coarser map pixels;
  // one the user gives pixels for is theirs.
  const Run higher = Render(dem, {"--height", "20000", "--pitch", "-90"});
  EXPECT_NE(higher.said.find("render: map pixels of 5 m (--pixels-per-km 200), so that the control's chunks hold that reach"), std::string::npos)
      << higher.said;
  for (const std::uint32_t p : higher.picture.pixels) ASSERT_NE(p, kSky);
  const Run given = Render(dem, {"--height", "20000", "--pitch", "-90", "--pixels-per-km", "400"});
  EXPECT_EQ(given.said.find("so that the control's chunks"), std::string::npos) << given.said;
  EXPECT_GT(SkyShare(given.picture), 0.05);
  // The same view from high up with the reach the map scale gives shows
  // a square of ground in the sky.
  const Run scaled = Render(dem, {"--height", "12000", "--pitch", "-90", "--map-scale", "25000"});
  ASSERT_EQ(scaled.status, 0) << scaled.said;
  EXPECT_GT(SkyShare(scaled.picture), 0.2);
}

TEST_F(RealData, AnEyeBeyondTheViewsReachIsRefusedNamingTheData) {
  const std::string dem = Hills();
  struct Case {
    std::vector<std::string> view;
    std::string eye;
  };
  const Case cases[] = {
      {{"--eye", "0,0"}, "the eye at (0, 0) is "},
      // South of the equator by the numbers: the eye of a northern raster
      // in real coordinates, not the control's own.
      {{"--eye", "503000,-5000000"}, "the eye at (503000, -5000000) is "},
      {{"--eye", "520000,5002000", "--far", "10000"}, "the eye at (520000, 5002000) is 16000 m from the data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eye);
    const Run run = Render(dem, c.view);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.picture.pixels.empty());
    EXPECT_NE(run.said.find(c.eye), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("the data covers 500000 to 504000 east, 5000000 to 5004000 north in WGS 84 / UTM zone 33N"),
              std::string::npos)
        << run.said;
  }
}

TEST_F(RealData, APictureOfNoGroundLookingDownSaysWhyAndWhatHelps) {
  const Run run = Render(Hills(), {"--height", "9000", "--pitch", "-30", "--far", "3000"});
  ASSERT_EQ(run.status, 0) << run.said;
  EXPECT_EQ(SkyShare(run.picture), 1.0);
  EXPECT_NE(run.said.find("render: the picture shows no ground: looking down 30.0 degrees from 9000 m above it, the "
                          "ground at the foot of the view is "),
            std::string::npos)
      << run.said;
  EXPECT_NE(run.said.find("beyond the view's reach of 3000 m (from --far); give --far "), std::string::npos) << run.said;
  // Looking up, sky is what one expects: nothing to say.
  const Run up = Render(Hills(), {"--pitch", "60"});
  EXPECT_EQ(up.said.find("shows no ground"), std::string::npos) << up.said;
}

TEST_F(RealData, ALargeNoDataAreaIsOneFlatColourInEveryMapStyle) {
  // The eastern half is no data; straight down over the boundary at
  // 502000, the right half of the picture shows it and the world beyond.
  const std::string dem = Hills("east.tif", [](int c, int) { return c >= 20; });
  for (const char* style : {"relief", "topographic", "plain"}) {
    SCOPED_TRACE(style);
    const Run run = Render(dem, {"--eye", "501700,5002000", "--height", "2000", "--pitch", "-90", "--bearing", "0",
                                 "--map-style", style, "--contours", "20"});
    ASSERT_EQ(run.status, 0) << run.said;
    const std::uint32_t noData = run.picture.At(119, 40);
    for (int r = 0; r < 80; ++r)
      for (int col = 80; col < 120; ++col) ASSERT_EQ(run.picture.At(col, r), noData) << col << ", " << r;
    EXPECT_NE(noData, kSky);
    // The data west of it has its own colours.
    std::set<std::uint32_t> west;
    for (int r = 0; r < 80; ++r)
      for (int col = 0; col < 20; ++col) west.insert(run.picture.At(col, r));
    EXPECT_GT(west.size(), 20u);
    EXPECT_EQ(west.count(noData), 0u);
  }
}

TEST_F(RealData, ASmallHoleIsDrapedAsTheGroundAroundIt) {
  const std::string whole = Hills();
  const std::string holed = Hills("hole.tif", [](int c, int l) { return c >= 19 && c < 22 && l >= 19 && l < 21; });
  const std::vector<std::string> view = {"--eye", "502000,5002000", "--height", "1500", "--pitch", "-90"};
  const Run a = Render(whole, view), b = Render(holed, view);
  ASSERT_EQ(a.status, 0) << a.said;
  ASSERT_EQ(b.status, 0) << b.said;
  // A flat grey patch of 300 x 200 m would differ by far more.
  double difference = 0;
  for (std::size_t i = 0; i < a.picture.pixels.size(); ++i)
    for (const int shift : {0, 8, 16})
      difference += std::abs(static_cast<int>((a.picture.pixels[i] >> shift) & 0xFF) -
                             static_cast<int>((b.picture.pixels[i] >> shift) & 0xFF));
  EXPECT_LT(difference / static_cast<double>(a.picture.pixels.size() * 3), 1.5);
}

TEST_F(RealData, AnEyeMovedIntoTheHoverBandIsToldOnceWithTheSettings) {
  const Run run = Render(Hills(), {"--height", "50"});
  ASSERT_EQ(run.status, 0) << run.said;
  const std::string note =
      "render: note: the eye was asked 50 m above the ground and is 250 m above it: the control keeps it from "
      "MinHoverHeight (250 m) to MaxHoverHeight (25000 m) above the ground";
  const std::size_t at = run.said.find(note);
  EXPECT_NE(at, std::string::npos) << run.said;
  EXPECT_EQ(run.said.find(note, at + 1), std::string::npos) << run.said;
  EXPECT_NE(run.said.find("reports the eye at (502000.0, 5002000.0), 250.0 m above the ground"), std::string::npos)
      << run.said;
  EXPECT_EQ(Render(Hills(), {"--height", "300"}).said.find("hover"), std::string::npos);
}

TEST_F(RealData, AnEyeBeyondTheControlsReachIsNamedInRealCoordinates) {
  // The built-in sample has heights everywhere, so only the control's own
  // reach stops the eye.
  const Run run = Render("", {"--eye", "9000000,20000"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.picture.pixels.empty());
  EXPECT_EQ(run.said.substr(run.said.rfind("render: ")),
            "render: the eye at (9000000, 20000) is beyond the control's reach, which is 8388608 m either way from "
            "the region's middle at (0, 0)\n");
}

TEST_F(RealData, AColourFileThatCannotServeIsOneLine) {
  const std::string bad = folder_.Path("bad-ramp.txt");
  {
    std::FILE* f = std::fopen(bad.c_str(), "w");
    std::fputs("0% 0 0 0\n50% green\n", f);
    std::fclose(f);
  }
  const std::string missing = folder_.Path("no-ramp.txt");
  struct Case {
    std::string file, said;
  };
  for (const Case& c : {Case{bad, "render: " + bad + ": line 2: expected HEIGHT RED GREEN BLUE [ALPHA], got '50% green'\n"},
                        Case{missing, "render: " + missing + ": cannot be read as a colour-relief file\n"}}) {
    const Run run = Render(Hills(), {"--relief-colours", c.file});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.picture.pixels.empty());
    EXPECT_EQ(run.said, c.said);
  }
}

// The host's far clipping distance reaches the control through a copy of
// the user's settings with that key first in the map type's section; every
// other key stays the user's, and the copy goes with the view.
TEST_F(RealData, TheFarClippingDistanceIsWrittenIntoACopyOfTheSettings) {
  struct Case {
    const char* name;
    std::string text;  // the user's file; empty: none
  };
  const Case cases[] = {
      {"NoFile", ""},
      {"NoSection", "[Other]\nFarClippingPlane=1\n"},
      {"TheSection", "[Display Settings - ]\nMaxTriangles=5\n[sample]\r\nMinHoverHeight=10\nFarClippingPlane=2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string user;
    if (!c.text.empty()) {
      user = folder_.Path(std::string(c.name) + ".ini");
      std::FILE* f = std::fopen(user.c_str(), "wb");
      std::fputs(c.text.c_str(), f);
      std::fclose(f);
    }
    std::string copy;
    {
      const host::ViewSettingsFile settings(user, "Sample", 7000);
      copy = settings.path();
      EXPECT_NE(copy, user);
      EXPECT_EQ(host::SettingsFarClippingPlane(copy, "Sample"), 7000);
      if (!c.text.empty()) {
        EXPECT_EQ(host::SettingsFarClippingPlane(copy, "Other"), host::SettingsFarClippingPlane(user, "Other"));
        EXPECT_EQ(control::HoverBandOf(25000, "Sample", copy).minHeight, control::HoverBandOf(25000, "Sample", user).minHeight);
      }
    }
    EXPECT_FALSE(std::filesystem::exists(copy));
    // Without a distance of the host's the user's file is read as it is.
    EXPECT_EQ(host::ViewSettingsFile(user, "Sample", std::nullopt).path(), user);
  }
  EXPECT_EQ(control::HoverBandOf(25000, "Sample", folder_.Path("TheSection.ini")).minHeight, 10);
}

TEST(ReachFor, CoversTheGroundTheViewMeets) {
  const host::Extent data{0, 0, 60000, 80000};
  // Straight down from 20 km over the middle: the corners of the view,
  // 45 degrees high and twice as wide, on the ground.
  const host::ViewPose down{{30000, 40000}, 20100, -std::acos(-1.0) / 2, 0, 2};
  const host::Reach high = host::ReachFor(down, data, 100);
  const double halfUp = 20000 * std::tan(std::acos(-1.0) / 8);
  EXPECT_NEAR(high.needed, std::hypot(halfUp, 2 * halfUp), 1);
  ASSERT_TRUE(high.footOfView);
  EXPECT_NEAR(*high.footOfView, halfUp, 1);
  // Level: the foot of the view 22.5 degrees down, and the view reaches
  // the data's far corner.
  const host::ViewPose level{{0, 0}, 500, 0, 0, 2};
  const host::Reach far = host::ReachFor(level, data, 100);
  ASSERT_TRUE(far.footOfView);
  EXPECT_NEAR(*far.footOfView, 400 / std::tan(std::acos(-1.0) / 8), 1);
  EXPECT_NEAR(far.needed, 100000, 1);
  // Looking up: no foot.
  EXPECT_FALSE(host::ReachFor(host::ViewPose{{0, 0}, 500, 0.5, 0, 2}, data, 100).footOfView);
  // An eye below the ground meets none.
  EXPECT_EQ(host::ReachFor(host::ViewPose{{0, 0}, 50, -0.5, 0, 2}, data, 100).needed, 100000);
  EXPECT_EQ(host::DistanceToData({-300, 80400}, data), 500);
  EXPECT_EQ(host::DistanceToData({100, 100}, data), 0);
}

}  // namespace
