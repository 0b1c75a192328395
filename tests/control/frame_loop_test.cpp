// The control's frames over the fake graphics module: device creation and
// recovery, the sky, the map-type notice and printing, as the timer drives
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "control/module_globals.h"
#include "control/terrain3d_ctrl_impl.h"
#include "support/control_fixture.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

using testing_support::ControlFixture;
using testing_support::ExpectedErrorPicture;
using testing_support::FakeGraphicsConfig;

class FrameLoop : public ::testing::Test {
 protected:
  // PrintPending belongs to the module and not to a control, so a request that a test leaves open
  // would reach the next test's controls and change the size of their devices.
  void TearDown() override { control::Module().PrintPending = false; }
  const testing_support::FakeGraphicsLog& log() const { return f.graphics.log(); }

  ControlFixture f;
  TempFolder folder;
};

TEST_F(FrameLoop, TheFirstFrameCreatesADeviceOfTheControlsSize) {
  ASSERT_EQ(f.InitDefault(), 0);
  // Init only prepares: the device is created by the first timer tick, at the size the window has
  // then.
  EXPECT_TRUE(log().createDevice.empty());
  f.Tick(1);
  ASSERT_EQ(log().createDevice.size(), 1u);
  const auto& call = log().createDevice[0];
  EXPECT_EQ(call.focusWindow, f.control->GetSafeHwnd());
  EXPECT_EQ(call.parameters.backBufferWidth, 400u);
  EXPECT_EQ(call.parameters.backBufferHeight, 200u);
  EXPECT_EQ(log().presents, 1);
  ASSERT_EQ(log().clears.size(), 1u);
  EXPECT_EQ(log().clears[0].colour, 0xFF3A63A3u);
  // The frame held the eye in its hover band: 250 m above the ground for
  // this map scale.
  EXPECT_EQ(f.control->Camera().State().EyeHeight, 250.0);
  // Once the terrain around the eye is in, nothing more is drawn.
  f.Settle();
  // The count is taken once settled, so that frames drawn while terrain was still arriving do not
  // count against the idle ticks.
  const int settled = log().presents;
  f.Tick(20);
  EXPECT_EQ(log().presents, settled);
}

TEST_F(FrameLoop, ADeviceThatCannotBeCreatedResetsTheControlAndShowsWhy) {
  // Refusing all three flag values leaves no way to create a device, so the control has to give up
  // instead of falling back to another setting.
  f.graphics.config().refusedBehaviourFlags = {32, 64, 128};
  ASSERT_EQ(f.InitDefault(), 0);
  f.Tick(2);
  EXPECT_EQ(log().createDevice.size(), 6u);
  EXPECT_FALSE(f.control->IsInitialised());
  EXPECT_FALSE(f.windows.HasTimer(f.control->GetSafeHwnd(), 1));
  // The failure path must also release what it had created before the refusal, not just stop the
  // timer.
  EXPECT_EQ(f.graphics.log().liveObjects, 0);
  const std::string text =
      "Unable to create DirectX Device B=32 F=22This error can occur with older display drivers.\nTry updating "
      "your display drivers to the latest versions.\nYou can also try changing your display mode and restarting "
      "Tolvex Dizu.\nPlease select Tolvex Help... from the Help menu for more information.";
  EXPECT_EQ(control::Module().LastErrorText, text);
  // The window shows the stored text followed by the error code on a line of its own;
  // LastErrorText holds the text alone, so the two are compared separately.
  EXPECT_EQ(f.windows.Picture(f.control->GetSafeHwnd())->pixels,
            ExpectedErrorPicture(400, 200, text + "\n yyy ERR: 8876086a").pixels);
}

TEST_F(FrameLoop, ALostDeviceSkipsFramesUntilItCanBeRecreated) {
  // Three calls report the loss, one for each of the first three ticks, and the device is then
  // ready to be replaced on the fourth.
  f.graphics.config().lostCalls = 3;
  f.graphics.config().notResetAfterLoss = true;
  ASSERT_EQ(f.InitDefault(), 0);
  f.Tick(3);
  EXPECT_EQ(log().presents, 0);
  EXPECT_EQ(log().clears.size(), 0u);
  // During the loss the old device is kept, and no attempt is made to create another.
  EXPECT_EQ(log().createDevice.size(), 1u);
  // Frames were begun, but none reached the window.
  EXPECT_GT(f.control->Stats().framesDrawn, 0);
  EXPECT_EQ(f.control->Stats().framesPresented, 0);
  f.Tick(1);
  EXPECT_EQ(log().createDevice.size(), 2u);
  // Two devices were created in all but only one is alive, so the lost one was released.
  EXPECT_EQ(log().liveDevices, 1);
  EXPECT_EQ(log().presents, 1);
  EXPECT_EQ(f.control->Stats().framesPresented, 1);
  EXPECT_TRUE(f.control->IsInitialised());
}

TEST_F(FrameLoop, SetSkyColourDrawsANewFrameInIt) {
  ASSERT_EQ(f.InitDefault(), 0);
  f.Tick(5);
  f.control->SetSkyColour(200, 200, 200);
  EXPECT_TRUE(f.control->Sky().BrightSky);
  EXPECT_TRUE(f.control->Camera().State().ViewChanged);
  f.Tick(1);
  // 200 is 0xC8, so the colour reaches the clear unchanged, with full alpha in the top byte.
  EXPECT_EQ(log().clears.back().colour, 0xFFC8C8C8u);
  // A sky only just above middle grey must not count as bright, though 200 in each part does.
  f.control->SetSkyColour(129, 128, 128);
  EXPECT_FALSE(f.control->Sky().BrightSky);
}

TEST_F(FrameLoop, APrintIsWrittenWithTheControlsSizeAtTheSecondTickAfterNeedUpdate) {
  ASSERT_EQ(f.InitDefault(), 0);
  f.Settle();
  // The name ends in bmp, yet the file is read back as a PNG: the extension does not choose the
  // format.
  const std::string file = folder.PathOf("view.bmp");
  EXPECT_EQ(f.control->PrintToFile(file.c_str(), 1200, 600), platform::kTrue);
  f.Tick(5);
  EXPECT_FALSE(std::filesystem::exists(file));  // a request alone draws nothing
  f.control->NeedUpdate();
  // The first tick after NeedUpdate still writes nothing; the file appears with the second.
  f.Tick(1);
  EXPECT_FALSE(std::filesystem::exists(file));
  f.Tick(1);
  const testing_support::PngPicture png = testing_support::ReadPng(file);
  ASSERT_TRUE(png.read);
  // The device already existed at 400 by 200 when the print was asked for, so the picture has that
  // size and not the requested 1200 by 600.
  EXPECT_EQ(png.width, 400u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.At(10, 190), 0xFF3A63A3u);
  EXPECT_FALSE(control::Module().PrintPending);
}

TEST_F(FrameLoop, ADeviceCreatedWhileAPrintIsPendingHasThePrintSize) {
  ASSERT_EQ(f.InitDefault(), 0);
  f.Tick(5);
  const std::string file = folder.PathOf("view.png");
  f.control->PrintToFile(file.c_str(), 640, 320);
  // The resize forces a new device while the print is pending. That device takes the requested 640
  // by 320 and not the window's new 500 by 300, and the print then has that size too.
  f.windows.Resize(f.control->GetSafeHwnd(), 500, 300);
  f.Tick(3);
  ASSERT_EQ(log().createDevice.size(), 2u);
  EXPECT_EQ(log().createDevice[1].parameters.backBufferWidth, 640u);
  EXPECT_EQ(log().createDevice[1].parameters.backBufferHeight, 320u);
  const testing_support::PngPicture png = testing_support::ReadPng(file);
  ASSERT_TRUE(png.read);
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 320u);
}

TEST_F(FrameLoop, OnlyTheRequestingControlWritesButEitherUsesThePrintSize) {
  // The second control shares the fake windows, graphics and timer of the first, so one Tick
  // drives both. It is declared after the fixture's members and is destroyed before the services
  // it uses.
  control::Terrain3DCtrlImpl other(f.services, 300, 100);
  ASSERT_EQ(f.InitDefault(), 0);
  ASSERT_EQ(other.Init("Sample", 400.0, 25000.0, "", "", 0, 0), 0);
  // Ticks until neither control has a frame pending. The bound of 20000 keeps a frame that never
  // finishes from hanging the test.
  const auto settleBoth = [&] {
    f.Tick(2);
    for (int ms = 0; ms < 20000 && (f.control->FramePending() || other.FramePending()); ++ms) f.Tick(1);
  };
  settleBoth();
  const std::string file = folder.PathOf("view.png");
  f.control->PrintToFile(file.c_str(), 1200, 600);
  other.NeedUpdate();
  // This makes the other control create a device while the first one's print is pending. The
  // device becomes 1200 wide, as the request is shared, but the other control must not write the
  // file.
  f.windows.Resize(other.GetSafeHwnd(), 320, 120);
  f.Tick(5);
  EXPECT_FALSE(std::filesystem::exists(file));
  settleBoth();
  ASSERT_EQ(log().createDevice.back().focusWindow, other.GetSafeHwnd());
  EXPECT_EQ(log().createDevice.back().parameters.backBufferWidth, 1200u);
  f.control->NeedUpdate();
  f.Tick(2);
  // The requesting control still has its first device, so its print is 400 wide even though the
  // other's device took the print size.
  EXPECT_EQ(testing_support::ReadPng(file).width, 400u);
}

// An eye whose position the terrain cannot hold would give a picture of sky
// where the landscape is: no frame is drawn, no print written, the control
// stops and its window says why, however the eye got there.
TEST(FrameLoopEye, BeyondTheWorldsRangeItStopsTheControlBeforeAnyFrame) {
  struct Case {
    const char* what;
    // With a null move the eye comes from Init alone; otherwise Init gets a position within range
    // and move takes the eye out of it.
    std::int32_t initX;
    std::function<void(control::Terrain3DCtrlImpl&)> move;
    const char* text;
  };
  // The limit itself is out of range: -8388608 is refused. The row with nan matters because every
  // ordered comparison with it is false, so a check for "below the minimum or above the maximum"
  // would let it through.
  const Case cases[] = {
      {"given to Init", 9000000, nullptr,
       "The eye at (9000000, 2000) is outside the terrain's range of 8388608 m either way from the origin"},
      {"placed by the host", 1000,
       [](control::Terrain3DCtrlImpl& c) { c.SetCameraFromTwoPoints(-8388608, 2000, 0, 2000, 300); },
       "The eye at (-8388608, 2000) is outside the terrain's range of 8388608 m either way from the origin"},
      {"not a number", 1000, [](control::Terrain3DCtrlImpl& c) { c.UpdatePosition(1000, std::nan("")); },
       "The eye at (1000, nan) is outside the terrain's range of 8388608 m either way from the origin"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlFixture g;
    const std::string file = folder.PathOf("view.png");
    ASSERT_EQ(g.control->Init("Sample", 400.0, 25000.0, "", "", c.initX, 2000), 0);
    g.Tick(3);
    // The row without a move has already stopped within the three ticks above. The others must
    // still be running here, or the later checks would pass without testing the move.
    if (c.move) {
      ASSERT_TRUE(g.control->IsInitialised());
      c.move(*g.control);
    }
    g.control->PrintToFile(file.c_str(), 400, 200);
    // The counts are taken after the move but before the next tick, so they show whether even one
    // frame was drawn with the bad eye.
    const int framesBefore = g.control->Stats().framesDrawn;
    const int presentsBefore = g.graphics.log().presents;
    g.Tick(5);
    EXPECT_FALSE(g.control->IsInitialised());
    EXPECT_EQ(g.control->Stats().framesDrawn, framesBefore);
    EXPECT_EQ(g.graphics.log().presents, presentsBefore);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(control::Module().LastErrorText, c.text);
    // The code drawn here is 80004005, the general failure E_FAIL, unlike the device error shown
    // when creation is refused.
    EXPECT_EQ(g.windows.Picture(g.control->GetSafeHwnd())->pixels,
              ExpectedErrorPicture(400, 200, std::string(c.text) + "\n yyy ERR: 80004005").pixels);
    // This test does not use the FrameLoop fixture and its TearDown, so the request is cleared by
    // hand before the next case.
    control::Module().PrintPending = false;
  }
}

TEST(FrameLoopEye, JustWithinTheRangeOrUnderTheNoticeMapTypeItIsDrawn) {
  for (const char* mapType : {"Sample", "Mini"}) {
    SCOPED_TRACE(mapType);
    ControlFixture g;
    // 8388000 is 608 m inside the limit. For Mini the eye is well beyond it and is still accepted,
    // so the range check must not apply to that map type.
    const std::int32_t x = std::string(mapType) == "Mini" ? 9000000 : 8388000;
    ASSERT_EQ(g.control->Init(mapType, 400.0, 25000.0, "", "", x, -8388000), 0);
    g.Tick(3);
    EXPECT_TRUE(g.control->IsInitialised());
    EXPECT_GT(g.graphics.log().presents, 0);
  }
}

TEST_F(FrameLoop, TheMiniMapTypeShowsTheNoticeWithoutCameraWorkOrPrint) {
  ASSERT_EQ(f.control->Init("Mini", 400.0, 25000.0, "", "", 1000, 2000), 0);
  const std::string file = folder.PathOf("view.png");
  f.control->PrintToFile(file.c_str(), 1200, 600);
  f.Tick(5);
  // One frame in five ticks: the notice is drawn once and not repeated while nothing changes.
  EXPECT_EQ(log().presents, 1);
  EXPECT_EQ(f.control->Camera().State().EyeHeight, 10.0);  // not held in the hover band
  EXPECT_FALSE(f.control->Camera().State().ViewChanged);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The request is neither carried out nor dropped under this map type. It stays open until
  // TearDown clears it.
  EXPECT_TRUE(control::Module().PrintPending);
}

}  // namespace
