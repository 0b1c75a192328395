// tolvex3d-studio in a real X server: the test starts Xvfb itself, runs
// the program in it and plays the user with xdotool, then judges from X
// screenshots and the window title, which follows the eye as the 3D view
// reports it to the 2D map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/region/png_file.h"
#include "support/subprocess.h"
#include "support/temp_folder.h"
#include "support/window_driving.h"
#include "support/x_server.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_support::Subprocess;
using testing_support::WaitFor;
using Eye = testing_support::TitleEye;
using testing_support::XServer;

constexpr std::uint32_t kSky = 0xFF3A63A3u;     // the control's default sky
constexpr std::uint32_t kMarker = 0xFFFF00FFu;  // the map's eye marker
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr auto kPatience = testing_support::kWindowPatience;

std::string Binary() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tolvex3d-studio"; }


// Where the marker is drawn: the centre of its pixels, and how many.
struct Marker {
  double x = 0, y = 0;
  int pixels = 0;
};

Marker FindMarker(const platform::Bitmap& shot) {
  Marker m;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) == kMarker) {
        m.x += x;
        m.y += y;
        ++m.pixels;
      }
  if (m.pixels) {
    m.x /= m.pixels;
    m.y /= m.pixels;
  }
  return m;
}

// What the 3D pane, left of the map, shows: whether sky runs along its top
// (within its top third), and over its lower part how many pixels are
// ground (neither sky nor an empty window's white or black) and how many
// colours there are, up to 64.
struct PaneView {
  bool skyAtTop = false;
  int ground = 0;
  int total = 0;
  std::size_t colours = 0;
};

PaneView Look3DPane(const platform::Bitmap& shot, int paneRight) {
  PaneView view;
  if (shot.width <= 0) return view;
  const int column = paneRight / 2;
  int top = 0;
  while (top < shot.height && shot.At(column, top) != kSky) ++top;
  view.skyAtTop = top < shot.height / 3;
  std::vector<std::uint32_t> colours;
  for (int y = shot.height * 3 / 5; y < shot.height * 4 / 5; ++y) {
    for (int x = 0; x < paneRight; ++x) {
      const std::uint32_t p = shot.At(x, y);
      ++view.total;
      if (p != kSky && p != kWhite && p != kBlack) ++view.ground;
      if (colours.size() < 64 && std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
    }
  }
  view.colours = colours.size();
  return view;
}

// Sky along the top and ground, of the many colours of a drawn map, over
// the lower part: the landscape once its chunks have loaded.
bool ShowsLandscape(const PaneView& view) {
  return view.skyAtTop && view.ground > view.total * 95 / 100 && view.colours >= 64;
}

void ExpectGroundIn3DPane(const platform::Bitmap& shot, int paneRight) {
  ASSERT_GT(shot.width, 0);
  const PaneView view = Look3DPane(shot, paneRight);
  ASSERT_TRUE(view.skyAtTop) << "no sky at the top of the 3D pane";
  EXPECT_GT(view.ground, view.total * 95 / 100);
  EXPECT_GE(view.colours, 64u);
}

class StudioInXServer : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.ok()) << x_.why(); }

  // Starts the studio on the sample and waits for its window, the first
  // report of the eye and a view with ground in it.
  void Start() {
    studio_ = std::make_unique<Subprocess>(std::vector<std::string>{Binary(), "--size", "1000x560"},
                                           std::vector<std::string>{x_.DisplayVariable(), "WAYLAND_DISPLAY",
                                                                    "QT_QPA_PLATFORM=xcb"});
    window_ = x_.FindWindow("^Tolvex3D Studio - E", kPatience);
    ASSERT_FALSE(window_.empty()) << studio_->err();
    ASSERT_TRUE(WaitFor([&] { return (start_ = CurrentEye()).read; }));
    ASSERT_TRUE(WaitFor([&] {
      const platform::Bitmap shot = Screenshot("start");
      return shot.width > 0 && shot.At(shot.width / 4, shot.height * 3 / 4) != kSky &&
             shot.At(shot.width / 4, shot.height * 3 / 4) != kWhite && FindMarker(shot).pixels > 20;
    })) << studio_->err();
  }
  platform::Bitmap Screenshot(const std::string& name) {
    const std::string path = folder_.PathOf(name + ".png");
    if (!x_.Screenshot(window_, path)) return {};
    return host::LoadPng(path);
  }
  Eye CurrentEye() { return testing_support::EyeFromTitle(x_.WindowTitle(window_), "Tolvex3D Studio"); }
  Eye SteadyEye() { return testing_support::SteadyEye([&] { return CurrentEye(); }); }
  void Xdotool(const std::vector<std::string>& arguments) { testing_support::Xdotool(x_, arguments); }
  std::string At(double v) { return std::to_string(static_cast<int>(std::lround(v))); }

  XServer x_;
  const TempFolder folder_;
  std::unique_ptr<Subprocess> studio_;
  std::string window_;
  Eye start_;
};

TEST_F(StudioInXServer, ShowsGroundBesideTheMapAndKeysMoveTheEyeAndTheMarker) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The chunks load over several frames, the more so on a loaded machine:
  // the picture is judged once the pane has drawn them.
  platform::Bitmap first;
  WaitFor([&] {
    first = Screenshot("first");
    return ShowsLandscape(Look3DPane(first, static_cast<int>(first.width * 0.5)));
  });
  ASSERT_EQ(first.width, 1000);
  const Marker before = FindMarker(first);
  ASSERT_GT(before.pixels, 20);
  // The map pane is right of the 3D pane, which holds no marker.
  EXPECT_GT(before.x, first.width / 2);
  ExpectGroundIn3DPane(first, static_cast<int>(first.width * 0.5));
  EXPECT_DOUBLE_EQ(start_.bearing, 0.0);

  // W held flies the eye north, along its bearing, a step each poll of
  // the keys (held until the eye is far enough for the map to show it,
  // however slowly a loaded machine draws); the map's marker goes north
  // (up) with it.
  Xdotool({"windowfocus", "--sync", window_});
  Xdotool({"keydown", "w"});
  const bool far = WaitFor([&] { return CurrentEye().y > start_.y + 400; }, seconds(120));
  Xdotool({"keyup", "w"});
  ASSERT_TRUE(far) << x_.WindowTitle(window_) << "\n" << studio_->err();
  const Eye moved = SteadyEye();
  EXPECT_NEAR(moved.x, start_.x, 1.0);
  Marker after;
  ASSERT_TRUE(WaitFor([&] {
    after = FindMarker(Screenshot("moved"));
    return after.pixels > 20 && after.y < before.y - 2;
  }, seconds(30)));
  EXPECT_NEAR(after.x, before.x, 1.5);
}

TEST_F(StudioInXServer, AClickOnTheMapPlacesTheEyeAndADragAimsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Marker marker = FindMarker(Screenshot("first"));
  ASSERT_GT(marker.pixels, 20);
  const platform::Bitmap before = Screenshot("before");
  // 60 pixels north of the marker: the eye goes north, as far as the map
  // shows, keeping its bearing.
  Xdotool({"mousemove", "--window", window_, At(marker.x), At(marker.y - 60), "click", "1"});
  ASSERT_TRUE(WaitFor([&] { return CurrentEye().y > start_.y + 500; }, seconds(60))) << x_.WindowTitle(window_);
  Eye placed = SteadyEye();
  EXPECT_LT(std::abs(placed.x - start_.x), (placed.y - start_.y) / 20);
  EXPECT_DOUBLE_EQ(placed.bearing, 0.0);
  EXPECT_NEAR(placed.height, start_.height, 1.0);
  // The marker followed to about where the click was (the marker's
  // centre of pixels lies a little ahead of the eye, on its view line),
  // and the 3D view shows the new place.
  Marker moved;
  ASSERT_TRUE(WaitFor([&] { return (moved = FindMarker(Screenshot("placed"))).pixels > 20 && moved.y < marker.y - 50; },
                      seconds(30)));
  EXPECT_NEAR(moved.y, marker.y - 60, 8);
  EXPECT_NEAR(moved.x, marker.x, 1.5);
  const platform::Bitmap after = Screenshot("after");
  int differ = 0;
  for (int y = 40; y < after.height * 3 / 4; ++y)
    for (int x = 0; x < after.width / 2; ++x) differ += after.At(x, y) != before.At(x, y);
  EXPECT_GT(differ, after.width * after.height / 20);

  // Pressed on the marker and dragged east: the eye goes to the point
  // pressed, on the same meridian, and looks east.
  Xdotool({"mousemove", "--window", window_, At(moved.x), At(moved.y), "mousedown", "1", "sleep", "0.1", "mousemove",
           "--window", window_, At(moved.x + 30), At(moved.y), "sleep", "0.1", "mousemove", "--window", window_,
           At(moved.x + 60), At(moved.y), "sleep", "0.1", "mouseup", "1"});
  ASSERT_TRUE(WaitFor([&] { return std::abs(CurrentEye().bearing - 90) < 3; }, seconds(60))) << x_.WindowTitle(window_);
  const Eye aimed = SteadyEye();
  EXPECT_NEAR(aimed.x, placed.x, 150);
}

TEST_F(StudioInXServer, ResizedTheViewFillsItsPaneAndClosingQuits) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Xdotool({"windowsize", window_, "1240", "700"});
  platform::Bitmap resized;
  ASSERT_TRUE(WaitFor([&] {
    resized = Screenshot("resized");
    return resized.width == 1240 && resized.height == 700 && FindMarker(resized).pixels > 20 &&
           resized.At(resized.width / 4, resized.height * 3 / 4) != kWhite;
  })) << studio_->err();
  // The view at the new size once its chunks have loaded.
  WaitFor([&] {
    resized = Screenshot("resized");
    return ShowsLandscape(Look3DPane(resized, static_cast<int>(resized.width * 0.55)));
  });
  ExpectGroundIn3DPane(resized, static_cast<int>(resized.width * 0.55));
  EXPECT_GT(FindMarker(resized).x, resized.width * 0.55);
  ASSERT_TRUE(x_.CloseWindow(window_));
  EXPECT_EQ(studio_->Wait(seconds(30)), 0) << studio_->err();
}

TEST(Studio, RefusesAFileItCannotReadInOneLine) {
  const testing_support::RunResult r =
      testing_support::Run({Binary(), "--dem", "/nonexistent/heights.tif"}, {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("studio: "), r.err.rfind("studio: ")) << r.err;
  EXPECT_NE(r.err.find("/nonexistent/heights.tif"), std::string::npos) << r.err;
}

}  // namespace
