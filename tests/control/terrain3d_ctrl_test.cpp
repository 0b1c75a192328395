/*
 * Drives the control through its window messages and timer ticks, with a clock the tests set and a
 * fake graphics module that logs what is asked of it. The first tests compare the text painted
 * while no 3D view runs, and follow Init through its failures, success, reset and repetition. The
 * frame tests let the first view settle, then count frames from there: a plain request is drawn
 * once a tick passes without a new one, while a view change is drawn at the next tick. The rest
 * covers paused loading, ticks that arrive inside a tick, and the clock reading.
 */
#include "control/terrain3d_ctrl_impl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/module_globals.h"
#include "platform/device_context.h"
#include "support/control_fixture.h"
#include "support/host_callbacks_guard.h"
#include "tolvex3d/host_callbacks.h"

namespace {

using testing_support::ControlFixture;
using testing_support::ExpectedErrorPicture;
using testing_support::FakeGraphicsConfig;

// Compared both with the stored error text and with the painted picture, so the line breaks count
// too.
constexpr const char* kNoDirectXText =
    "Unable to initialise DirectX\nThis error usually occurs if you do not have DirectX 9 installed.\nPlease "
    "select Tolvex Help... from the Help menu for more information.";
constexpr const char* kNoCapsText =
    "Unable to get DirectX Device Caps (1)\nThis error usually occurs if your display drivers do not support "
    "DirectX 9.\nTry updating your display drivers to the latest versions.\nPlease select Tolvex Help... from "
    "the Help menu for more information.";

// Compares all four bytes of the pixel, so a white pixel with a different top byte does not pass.
bool RowIsWhite(const platform::Bitmap& b, int y) {
  for (int x = 0; x < b.width; ++x)
    if (b.At(x, y) != 0xFFFFFFFFu) return false;
  return true;
}

// In a window 200 high the middle half is rows 50 to 149. The rows just outside it, 49 and 150,
// and the window's two edge rows must stay blank, and at least one row inside must carry ink.
TEST(ControlWindowText, BeforeInitShowsInitialisingAndCodeZeroInTheMiddleHalf) {
  ControlFixture f;
  f.Tick(1);
  const platform::Bitmap& picture = *f.windows.Picture(f.control->GetSafeHwnd());
  EXPECT_EQ(picture.pixels, ExpectedErrorPicture(400, 200, "Initialising DirectX\n yyy ERR: 0").pixels);
  for (int y : {0, 49, 150, 199}) EXPECT_TRUE(RowIsWhite(picture, y)) << "row " << y;
  bool ink = false;
  for (int y = 50; y < 150 && !ink; ++y) ink = !RowIsWhite(picture, y);
  EXPECT_TRUE(ink);
}

// A successful Init leaves the error text empty, so after Reset the first line is blank instead of
// the initialising message. Reset has also stopped the timer, so the test invalidates the window
// itself to get it painted.
TEST(ControlWindowText, ResetAfterInitShowsAnEmptyFirstLine) {
  ControlFixture f;
  ASSERT_EQ(f.InitDefault(), 0);
  f.control->Reset();
  f.windows.InvalidateRect(f.control->GetSafeHwnd(), true);
  f.Tick(1);
  EXPECT_EQ(f.windows.Picture(f.control->GetSafeHwnd())->pixels,
            ExpectedErrorPicture(400, 200, "\n yyy ERR: 0").pixels);
}

// One way for Init to fail. The arrange step runs on the built fixture before Init is called; the
// rest is what must come out: the return value, the stored text and result, and that result as the
// window shows it, in hex without a prefix, such as 80004005 for E_FAIL.
struct InitFailureCase {
  const char* name;
  std::function<void(ControlFixture&)> arrange;
  std::int32_t result;
  std::string text;
  platform::HRESULT lastResult;
  const char* shownCode;
};

class InitFailure : public ::testing::TestWithParam<InitFailureCase> {};

// The ticks after the failed Init let the window paint its text, and show that no 3D frame is
// drawn on the way.
TEST_P(InitFailure, ReturnsItsCodeStopsTheTimerAndShowsItsText) {
  const InitFailureCase& c = GetParam();
  ControlFixture f;
  c.arrange(f);
  EXPECT_EQ(f.InitDefault(), c.result);
  EXPECT_FALSE(f.control->IsInitialised());
  EXPECT_FALSE(f.windows.HasTimer(f.control->GetSafeHwnd(), 1));
  EXPECT_EQ(control::Module().LastErrorText, c.text);
  EXPECT_EQ(control::Module().LastResult, c.lastResult);
  f.Tick(5);
  EXPECT_EQ(f.control->Stats().framesDrawn, 0);
  EXPECT_EQ(f.windows.Picture(f.control->GetSafeHwnd())->pixels,
            ExpectedErrorPicture(400, 200, c.text + "\n yyy ERR: " + c.shownCode).pixels);
}

// Init's result tells the stage that failed. Three causes share 1, since each leaves no Direct3D
// object: no module, a module without the export, and a create call that returns nothing. They
// store a result of 0; the caps and display mode failures, 2 and 3, store the code the call gave.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitFailure,
    ::testing::Values(
        InitFailureCase{"NoModule", [](ControlFixture& f) { f.modules.Unregister("D3D9.DLL"); }, 1, kNoDirectXText,
                        0, "0"},
        InitFailureCase{"NoExport",
                        [](ControlFixture& f) { f.modules.Register("D3D9.DLL", {}); }, 1, kNoDirectXText, 0, "0"},
        InitFailureCase{"CreateReturnsNothing", [](ControlFixture& f) { f.graphics.config().createSucceeds = false; },
                        1, kNoDirectXText, 0, "0"},
        InitFailureCase{"CapsLost",
                        [](ControlFixture& f) { f.graphics.config().capsResult = d3d::D3DERR_DEVICELOST; }, 2,
                        kNoCapsText, d3d::D3DERR_DEVICELOST, "88760868"},
        InitFailureCase{"DisplayModeFails",
                        [](ControlFixture& f) { f.graphics.config().displayModeResult = d3d::E_FAIL; }, 3,
                        "Unable to Get DirectX Adapter Mode", d3d::E_FAIL, "80004005"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ControlInit, SucceedsCallsCreateWithSdk31AndStartsTimerOne) {
  ControlFixture f;
  EXPECT_EQ(f.InitDefault(), 0);
  EXPECT_TRUE(f.control->IsInitialised());
  EXPECT_TRUE(f.windows.HasTimer(f.control->GetSafeHwnd(), 1));
  // The braces make a list of one element, 31, so this also checks that the create call was made
  // exactly once.
  EXPECT_EQ(f.graphics.log().sdkVersions, std::vector<std::uint32_t>{31});
  EXPECT_EQ(control::Module().LastErrorText, "");
  EXPECT_EQ(control::Module().LastResult, 0);
  EXPECT_TRUE(f.messageBox.shown().empty());
  EXPECT_EQ(f.control->Camera().State().EyeX, 1000.0);
  EXPECT_EQ(f.control->Camera().State().EyeY, 2000.0);
  EXPECT_EQ(f.control->Camera().State().EyeHeight, 10.0);
  // Init leaves a position report owing, so the host hears of the starting position.
  EXPECT_TRUE(f.control->Camera().State().PositionChangedPending);
}

TEST(ControlInit, TwentyFourBitDisplayWarnsAndStillSucceeds) {
  FakeGraphicsConfig config;
  config.displayFormat = d3d::D3DFMT_R8G8B8;
  ControlFixture f(config);
  EXPECT_EQ(f.InitDefault(), 0);
  // An assertion that stops the test, because the lines below index the first message.
  ASSERT_EQ(f.messageBox.shown().size(), 1u);
  EXPECT_EQ(f.messageBox.shown()[0].text,
            "Your display mode is set to 24 bit colours. This may not work with the 3D View.\n If you get an error "
            "message try setting your display mode to 16 bit or 32 bit colours.");
  EXPECT_EQ(f.messageBox.shown()[0].caption, "Tolvex3D");
  EXPECT_EQ(f.messageBox.shown()[0].flags, platform::MB_OK);
}

TEST(ControlInit, ResetReleasesTheDirect3DObjectAndUnloadsTheModule) {
  ControlFixture f;
  ASSERT_EQ(f.InitDefault(), 0);
  // No tick has run since Init, so no device has been made yet and the Direct3D object is the one
  // thing alive.
  EXPECT_EQ(f.graphics.log().liveObjects, 1);
  f.control->Reset();
  EXPECT_EQ(f.graphics.log().liveObjects, 0);
  EXPECT_EQ(f.modules.loadCount(), f.modules.unloadCount());
  EXPECT_FALSE(f.windows.HasTimer(f.control->GetSafeHwnd(), 1));
}

// Init is called again with no Reset between. A count still at 1 shows that the first Direct3D
// object was released and not leaked.
TEST(ControlInit, ASecondInitStartsAfresh) {
  ControlFixture f;
  ASSERT_EQ(f.InitDefault(), 0);
  ASSERT_EQ(f.InitDefault(), 0);
  EXPECT_EQ(f.graphics.log().liveObjects, 1);
  EXPECT_TRUE(f.windows.HasTimer(f.control->GetSafeHwnd(), 1));
}

// Frames are counted once the first view (Init's view change and the
// terrain it loads) has settled.
class FrameTrigger : public ::testing::Test {
 protected:
  // Frames drawn while the first terrain loads vary with the loading, so the count reached once
  // nothing is pending becomes the zero point for NewFrames.
  void SetUp() override {
    ASSERT_EQ(f.InitDefault(), 0);
    f.Settle();
    ASSERT_FALSE(f.control->FramePending());
    settled_ = f.control->Stats().framesDrawn;
    ASSERT_GE(settled_, 1);
  }
  int NewFrames() const { return f.control->Stats().framesDrawn - settled_; }
  ControlFixture f;
  int settled_ = 0;
};

// The first tick only takes note of the request; the second finds no newer one and draws. The 20
// further ticks show that one request gives no more than one frame.
TEST_F(FrameTrigger, OneCallIsDrawnAtTheSecondTickAfterIt) {
  f.control->NeedUpdate();
  f.Tick(1);
  EXPECT_EQ(NewFrames(), 0);
  f.Tick(1);
  EXPECT_EQ(NewFrames(), 1);
  f.Tick(20);
  EXPECT_EQ(NewFrames(), 1);
}

// Each tick in the loop finds a fresh request and so puts the frame off again. The tenth request
// is noted by the tenth tick and drawn by the eleventh.
TEST_F(FrameTrigger, ABurstGivesOneFrameAfterItEnds) {
  for (int i = 0; i < 10; ++i) {
    f.control->NeedUpdate();
    f.Tick(1);
  }
  EXPECT_EQ(NewFrames(), 0);
  f.Tick(1);
  EXPECT_EQ(NewFrames(), 1);
  f.Tick(20);
  EXPECT_EQ(NewFrames(), 1);
}

TEST_F(FrameTrigger, PausedLoadDrawsNothing) {
  f.control->PauseLoad(platform::kTrue);
  f.control->NeedUpdate();
  f.Advance(50);
  EXPECT_EQ(NewFrames(), 0);
  // Paused ticks do not take note of requests, so the request made during
  // the pause settles only at the first tick after it.
  f.control->PauseLoad(platform::kFalse);
  f.Tick(1);
  EXPECT_EQ(NewFrames(), 0);
  f.Tick(1);
  EXPECT_EQ(NewFrames(), 1);
}

// A paint goes through the same wait as NeedUpdate: noted at one tick, drawn at the next.
TEST_F(FrameTrigger, APaintOfTheInitialisedControlCountsAsARequest) {
  f.windows.InvalidateRect(f.control->GetSafeHwnd(), false);
  f.Tick(1);
  EXPECT_EQ(NewFrames(), 0);
  f.Tick(1);
  EXPECT_EQ(NewFrames(), 1);
}

TEST_F(FrameTrigger, AResizeRequestsADeviceAndAFrame) {
  // The first tick after the resize only marks the device for replacement; the ticks after it
  // create the new one, at the new client size. The log then holds two creations, the first from
  // the initial view.
  f.windows.Resize(f.control->GetSafeHwnd(), 640, 480);
  f.Tick(1);
  EXPECT_TRUE(f.control->Graphics().DeviceRecreateRequested);
  f.Tick(2);
  // The new device discards the chunks, so frames go on while they reload.
  EXPECT_GE(NewFrames(), 1);
  EXPECT_EQ(f.control->ClientRectangle(), (platform::Rect{0, 0, 640, 480}));
  EXPECT_FALSE(f.control->Graphics().DeviceRecreateRequested);
  const auto& creations = f.graphics.log().createDevice;
  ASSERT_EQ(creations.size(), 2u);
  EXPECT_EQ(creations.back().parameters.backBufferWidth, 640u);
  EXPECT_EQ(creations.back().parameters.backBufferHeight, 480u);
}

// Counts the position reports the host receives.
int gReports = 0;
// The callback is a plain function pointer without a context argument, so the count has to live in
// a global.
void CountReport(double, double, double, double, double) { ++gReports; }

class PausedLoad : public FrameTrigger {
 protected:
  // The base set-up runs first, so the reports belonging to Init's own view are over before the
  // counter is cleared and the callback installed.
  void SetUp() override {
    FrameTrigger::SetUp();
    gReports = 0;
    SetCallBackPositionChanged(&CountReport);
    // A move reported at once, then another within the report interval:
    // its report is still owed when the pause begins, and the view is drawn.
    f.Advance(50);
    f.control->SetCameraFromTwoPoints(1500, 2000, 1500, 2500, 300);
    f.Tick(1);
    f.control->SetCameraFromTwoPoints(1600, 2000, 1600, 2500, 300);
    f.Tick(1);
    // These three checks pin the state the tests rely on: one report sent, one still owed, and no
    // view change left, since a view change would end the pause at once.
    ASSERT_EQ(gReports, 1);
    ASSERT_TRUE(f.control->Camera().State().PositionChangedPending);
    ASSERT_FALSE(f.control->Camera().State().ViewChanged);
    // The two moves drew frames of their own, so the tests compare with this count and not with
    // zero.
    framesBefore_ = NewFrames();
  }
  testing_support::ScopedHostCallbacks hostCallbacks_;
  int framesBefore_ = 0;
};

TEST_F(PausedLoad, DrawsNoFrameAndReportsNoPositionWhileTheViewStands) {
  f.control->PauseLoad(platform::kTrue);
  f.control->NeedUpdate();
  // Twice the wait that let a report go out at once in SetUp, so it is the pause that holds the
  // owed one back and not the interval.
  f.Advance(100);
  EXPECT_EQ(NewFrames(), framesBefore_);
  EXPECT_EQ(gReports, 1);
  EXPECT_TRUE(f.control->Camera().State().PositionChangedPending);
}

TEST_F(PausedLoad, AViewChangeEndsThePauseAtTheNextTick) {
  f.control->PauseLoad(platform::kTrue);
  f.Advance(100);
  ASSERT_EQ(gReports, 1);
  f.control->SetSkyColour(10, 20, 30);  // changes the view
  f.Tick(1);
  // The tick that ends the pause does both things: it draws the changed view and sends the report
  // owed since before the pause.
  EXPECT_EQ(NewFrames(), framesBefore_ + 1);
  EXPECT_EQ(gReports, 2);
  // The pause is over: requests draw frames again.
  f.Settle();
  const int settled = NewFrames();
  f.control->NeedUpdate();
  f.Tick(2);
  EXPECT_EQ(NewFrames(), settled + 1);
}

// A host callback made from a tick that pumps messages, so that a timer
// message reaches the control while its tick runs.
control::Terrain3DCtrlImpl* gPumped = nullptr;
bool gInTimerDuringCallback = false;
// Starts at -1 so that a callback that never ran cannot pass for one that saw no frames.
int gFramesInsideCallback = -1;
// The view change comes first so that the inner tick would have something to draw at once; without
// it, no new frame would prove nothing. SendMessage delivers the timer message before it returns,
// so the count on either side of it covers just that inner tick.
void PumpTimerFromTheReport(double, double, double, double, double) {
  gInTimerDuringCallback = gPumped->IsInTimer();
  gPumped->SetSkyColour(10, 20, 30);  // a view change that any tick would draw
  const int before = gPumped->Stats().framesDrawn;
  platform::WindowSystem::Owner(gPumped->GetSafeHwnd())
      ->SendMessage(gPumped->GetSafeHwnd(), platform::WM_TIMER, 1, 0);
  gFramesInsideCallback = gPumped->Stats().framesDrawn - before;
}

TEST_F(FrameTrigger, ATickArrivingInsideATickDoesNothing) {
  const testing_support::ScopedHostCallbacks hostCallbacks;
  gPumped = f.control.get();
  gFramesInsideCallback = -1;
  SetCallBackPositionChanged(&PumpTimerFromTheReport);
  f.Advance(50);  // the report falls due in the next tick
  f.control->SetCameraFromTwoPoints(1500, 2000, 1500, 2500, 300);
  f.Tick(1);
  // Removed before the next tick, whose frame is counted below, so that a further report cannot
  // pump again and change the view once more.
  SetCallBackPositionChanged(nullptr);
  EXPECT_TRUE(gInTimerDuringCallback);
  EXPECT_EQ(gFramesInsideCallback, 0);
  EXPECT_FALSE(f.control->IsInTimer());
  // The change made inside the callback is drawn by the next tick.
  const int frames = NewFrames();
  f.Tick(1);
  EXPECT_EQ(NewFrames(), frames + 1);
}

// A view change is drawn by the very next tick, without the wait a plain request has, so one
// message of each timer id is enough to tell them apart.
TEST_F(FrameTrigger, OnlyTimerOneDrivesTheLoop) {
  f.control->SetSkyColour(10, 20, 30);
  f.windows.SendMessage(f.control->GetSafeHwnd(), platform::WM_TIMER, 2, 0);
  EXPECT_EQ(NewFrames(), 0);
  f.windows.SendMessage(f.control->GetSafeHwnd(), platform::WM_TIMER, 1, 0);
  EXPECT_EQ(NewFrames(), 1);
}

TEST(ControlClock, SecondsOfDayCountsFromMidnightUtc) {
  ControlFixture f;
  f.clock.Set({13, 5, 7, 250});
  // 13 * 3600 + 5 * 60 + 7 + 0.25 = 47107.25; the milliseconds are kept as a fraction.
  EXPECT_DOUBLE_EQ(f.control->SecondsOfDay(), 47107.25);
  f.clock.Set({0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(f.control->SecondsOfDay(), 0.0);
  // The last millisecond of the day stays below 86400, and midnight starts again from 0.
  f.clock.Set({23, 59, 59, 999});
  EXPECT_DOUBLE_EQ(f.control->SecondsOfDay(), 86399.999);
}

}  // namespace
