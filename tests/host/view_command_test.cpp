// tolvex3d view in a real X server: the test starts Xvfb itself, runs the
// binary in it and plays the user with xdotool, then judges from X
// screenshots, the window title and the saved picture.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/cli/command_line.h"
#include "host/region/png_file.h"
#include "host/view/render_options.h"
#include "support/mapped_files.h"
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

constexpr std::uint32_t kSky = 0xFF3A63A3u;  // the control's default sky, red 58 green 99 blue 163
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr auto kPatience = testing_support::kWindowPatience;

std::string Binary() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tolvex3d"; }

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The view over the sample: sky along the top, and the lower half covered
// by ground, which is neither sky nor an empty window's white or black and
// shows the many colours of a drawn map.
void ExpectLandscape(const platform::Bitmap& shot) {
  ASSERT_GT(shot.width, 0);
  EXPECT_EQ(shot.At(shot.width / 2, 0), kSky);
  int ground = 0, total = 0;
  std::vector<std::uint32_t> colours;
  for (int y = shot.height / 2; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t p = shot.At(x, y);
      ++total;
      if (p != kSky && p != kWhite && p != kBlack) ++ground;
      if (colours.size() < 64 && std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
    }
  }
  EXPECT_GT(ground, total * 95 / 100);
  EXPECT_GE(colours.size(), 64u);
}

// No part of the window left empty: nothing white or black, right up to
// the right and bottom edges.
void ExpectFilled(const platform::Bitmap& shot) {
  int empty = 0;
  for (const std::uint32_t p : shot.pixels) empty += p == kWhite || p == kBlack;
  EXPECT_LT(empty, static_cast<int>(shot.pixels.size()) / 200);
  EXPECT_EQ(shot.At(shot.width - 1, 0), kSky);
  EXPECT_NE(shot.At(shot.width - 1, shot.height - 1), kWhite);
  EXPECT_NE(shot.At(shot.width - 1, shot.height - 1), kBlack);
}

double SamePixels(const platform::Bitmap& a, const platform::Bitmap& b) {
  if (a.width != b.width || a.height != b.height) return 0;
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
  return static_cast<double>(same) / static_cast<double>(a.pixels.size());
}

class ViewInXServer : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.ok()) << x_.why(); }

  // Starts the viewer and waits for its window and its first settled view.
  void Start(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {Binary(), "view", "--pictures", folder_.path()};
    argv.insert(argv.end(), options.begin(), options.end());
    view_ = std::make_unique<Subprocess>(argv, std::vector<std::string>{x_.DisplayVariable(), "WAYLAND_DISPLAY",
                                                                        "SDL_VIDEODRIVER"});
    window_ = x_.FindWindow("^Tolvex3D", kPatience);
    ASSERT_FALSE(window_.empty()) << view_->err();
    ASSERT_TRUE(WaitForSettled(1)) << view_->err();
  }
  // The viewer says so each time the view has settled.
  bool WaitForSettled(int times) {
    return WaitFor([&] { return Count(view_->err(), "view settled") >= times || !view_->running(); }) &&
           view_->running();
  }
  platform::Bitmap Screenshot(const std::string& name) {
    const std::string path = folder_.PathOf(name + ".png");
    if (!x_.Screenshot(window_, path)) return {};
    return host::LoadPng(path);
  }
  Eye CurrentEye() { return testing_support::EyeFromTitle(x_.WindowTitle(window_), "Tolvex3D"); }
  Eye SteadyEye() { return testing_support::SteadyEye([&] { return CurrentEye(); }); }
  void Xdotool(const std::vector<std::string>& arguments) { testing_support::Xdotool(x_, arguments); }

  XServer x_;
  const TempFolder folder_;
  std::unique_ptr<Subprocess> view_;
  std::string window_;
};

TEST_F(ViewInXServer, FliesTurnsResizesSavesAndQuitsOnEscape) {
  ASSERT_NO_FATAL_FAILURE(Start({"--size", "640x400"}));
  const platform::Bitmap first = Screenshot("first");
  ASSERT_EQ(first.width, 640);
  ASSERT_EQ(first.height, 400);
  ExpectLandscape(first);
  Eye start;
  ASSERT_TRUE(WaitFor([&] { return (start = CurrentEye()).read; })) << x_.WindowTitle(window_);
  EXPECT_DOUBLE_EQ(start.bearing, 0.0);

  // W held for half a second moves the eye north, along its bearing.
  Xdotool({"keydown", "w"});
  std::this_thread::sleep_for(milliseconds(500));
  Xdotool({"keyup", "w"});
  Eye moved;
  EXPECT_TRUE(WaitFor([&] { return (moved = CurrentEye()).read && moved.y > start.y + 1; }, seconds(60)))
      << x_.WindowTitle(window_) << "\n" << view_->err();
  ASSERT_TRUE(WaitForSettled(2)) << view_->err();
  moved = SteadyEye();
  EXPECT_NEAR(moved.x, start.x, 1.0);
  EXPECT_LT(SamePixels(first, Screenshot("moved")), 0.9);

  // Dragging to the right turns the view to the left.
  Xdotool({"mousemove", "--window", window_, "320", "200", "mousedown", "1", "sleep", "0.1", "mousemove", "--window",
           window_, "370", "200", "sleep", "0.1", "mousemove", "--window", window_, "420", "200", "sleep", "0.1",
           "mouseup", "1"});
  Eye turned;
  EXPECT_TRUE(WaitFor([&] { return (turned = CurrentEye()).read && turned.bearing > 300 && turned.bearing < 359.5; },
                      seconds(60)))
      << x_.WindowTitle(window_);
  turned = SteadyEye();
  EXPECT_NEAR(turned.x, moved.x, 1.0);
  EXPECT_NEAR(turned.y, moved.y, 1.0);

  // A larger window is filled by a view of its own size.
  Xdotool({"windowsize", window_, "800", "500"});
  platform::Bitmap resized;
  EXPECT_TRUE(WaitFor([&] {
    resized = Screenshot("resized");
    return resized.width == 800 && resized.height == 500 && resized.At(799, 499) != kWhite &&
           resized.At(799, 499) != kBlack;
  })) << view_->err();
  ASSERT_TRUE(WaitForSettled(Count(view_->err(), "view settled") + 1)) << view_->err();
  resized = Screenshot("resized");
  ExpectFilled(resized);
  ExpectLandscape(resized);

  // F2 saves what the window shows, and says where.
  Xdotool({"key", "F2"});
  ASSERT_TRUE(WaitFor([&] { return view_->out().find(".png\n") != std::string::npos; })) << view_->err();
  const std::string saved = view_->out().substr(0, view_->out().find('\n'));
  EXPECT_EQ(saved, folder_.PathOf("view-001.png"));
  const platform::Bitmap picture = host::LoadPng(saved);
  EXPECT_EQ(picture.width, 800);
  EXPECT_EQ(picture.height, 500);
  EXPECT_GT(SamePixels(picture, Screenshot("after-print")), 0.98);

  Xdotool({"key", "Escape"});
  EXPECT_EQ(view_->Wait(seconds(30)), 0) << view_->err();
}

TEST_F(ViewInXServer, HostKeysSwitchInformationMoveModeAndLoading) {
  ASSERT_NO_FATAL_FAILURE(Start({"--size", "320x200", "--info-mode", "0"}));
  const platform::Bitmap before = Screenshot("before");
  Xdotool({"key", "i"});
  ASSERT_TRUE(WaitFor([&] { return view_->err().find("view: information mode 1\n") != std::string::npos; }));
  // The bearing is written over the view, which has not moved: the text
  // is all that differs.
  EXPECT_TRUE(WaitFor([&] {
    const double same = SamePixels(before, Screenshot("info"));
    return same < 0.999 && same > 0.9;
  }, seconds(60)));
  Xdotool({"key", "m", "key", "p"});
  EXPECT_TRUE(WaitFor([&] {
    const std::string err = view_->err();
    return err.find("view: free flight\n") != std::string::npos &&
           err.find("view: loading paused") != std::string::npos;
  })) << view_->err();
  Xdotool({"key", "p"});
  EXPECT_TRUE(WaitFor([&] { return view_->err().find("view: loading resumed\n") != std::string::npos; }));
  view_->Terminate();
}

// A name a link already holds is taken, even where the link leads nowhere;
// a picture that cannot be written says why.
TEST_F(ViewInXServer, F2PassesOverANameALinkHoldsAndTellsWhyAPictureCannotBeWritten) {
  const std::string link = folder_.PathOf("view-001.png");
  ASSERT_EQ(symlink("/nonexistent-folder/view.png", link.c_str()), 0);
  ASSERT_NO_FATAL_FAILURE(Start({"--size", "160x100"}));
  Xdotool({"key", "F2"});
  ASSERT_TRUE(WaitFor([&] { return view_->out().find(".png\n") != std::string::npos; })) << view_->err();
  EXPECT_EQ(view_->out(), folder_.PathOf("view-002.png") + "\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(host::LoadPng(folder_.PathOf("view-002.png")).width, 160);

  std::filesystem::remove_all(folder_.path());
  Xdotool({"key", "F2"});
  ASSERT_TRUE(WaitFor([&] { return view_->err().find("view: Unable to save the view: ") != std::string::npos; }))
      << view_->err();
  const std::string err = view_->err();
  const std::string line = err.substr(err.find("view: Unable to save the view: "));
  EXPECT_NE(line.find(folder_.PathOf("view-001.png")), std::string::npos) << line;
  EXPECT_NE(line.find("No such file or directory\n"), std::string::npos) << line;
  view_->Terminate();
}

// The window comes from the window module, which brings SDL and Xlib; the
// commands that open none map neither (program_libraries_test).
TEST_F(ViewInXServer, TheWindowModuleBringsSdlAndXlibAndClosingTheWindowQuitsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(Start({"--size", "160x100"}));
  const std::vector<std::string> files = testing_support::MappedFiles(view_->pid());
  EXPECT_TRUE(testing_support::MapsFileNamed(files, "libtolvex-platform-sdl.so")) << testing_support::Listed(files);
  EXPECT_TRUE(testing_support::MapsFileNamed(files, "libSDL2"));
  EXPECT_TRUE(testing_support::MapsFileNamed(files, "libX11.so"));
  ASSERT_TRUE(x_.CloseWindow(window_));
  EXPECT_EQ(view_->Wait(seconds(30)), 0) << view_->err();
}

TEST(ViewCommand, WithoutADisplayItSaysSoInOneLineAndSuggestsRender) {
  const testing_support::RunResult r =
      testing_support::Run({Binary(), "view"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
  EXPECT_EQ(r.err.rfind("view: no display", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("tolvex3d render --out"), std::string::npos) << r.err;
}

TEST(ViewOptions, TakeWhatRenderShowsButNotItsOutput) {
  const host::RenderOptions o =
      host::ParseViewOptions({"--size", "320x200", "--bearing", "90", "--ini", "t.ini", "--pictures", "/tmp"});
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.bearingDegrees, 90);
  EXPECT_EQ(o.ini, "t.ini");
  EXPECT_EQ(o.pictures, "/tmp");
  EXPECT_EQ(host::ParseViewOptions({}).pictures, ".");
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--out", "v.png"},
                                              std::vector<std::string>{"--frames", "3"},
                                              std::vector<std::string>{"--size", "0x3"}, std::vector<std::string>{"x"}}) {
    EXPECT_THROW(host::ParseViewOptions(bad), host::UsageError) << bad.front();
  }
}

}  // namespace
