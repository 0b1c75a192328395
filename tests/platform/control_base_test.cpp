/*
 * Drives a control through an in-process window system and checks what reaches its virtual
 * handlers. LoggingControl turns each handler call into a line of text; the tests send messages,
 * move the manual clock or dispatch pending paints, then compare the whole log, so an extra or
 * missing call fails as well as a wrong one. The fixture empties the log after the first paint,
 * and a test with several stages clears it in between where it needs to.
 */
#include "platform/control_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device_context.h"

namespace platform {
namespace {

// Writes down every handler call, with its arguments, as one line.
class LoggingControl final : public ControlBase {
 public:
  using ControlBase::ControlBase;

  std::vector<std::string> log;
  std::vector<std::uint32_t> pictureAtDraw;  // the first pixel OnDraw found
  // Opaque green at first; a test changes it to tell one paint's picture from the next.
  std::uint32_t drawColour = 0xFF00FF00u;

 protected:
  void OnDraw(DeviceContext& dc, const Rect& bounds) override {
    log.push_back("draw " + std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," +
                  std::to_string(bounds.right) + "," + std::to_string(bounds.bottom) + " on " +
                  std::to_string(dc.width()) + "x" + std::to_string(dc.height()));
    // Must come before the fill below, since it records what the previous paint or the erase left
    // behind. It needs a bitmap of at least one pixel.
    pictureAtDraw.push_back(dc.bitmap().pixels.front());
    dc.bitmap().pixels.assign(dc.bitmap().pixels.size(), drawColour);
  }
  void OnTimer(std::uint32_t id) override { log.push_back("timer " + std::to_string(id)); }
  void OnLButtonDown(std::uint32_t flags, Point p) override { log.push_back(Mouse("down", flags, p)); }
  void OnLButtonUp(std::uint32_t flags, Point p) override {
    log.push_back(Mouse("up", flags, p));
    // Button up and the loss of focus also run the base handler; the other overrides only log.
    ControlBase::OnLButtonUp(flags, p);
  }
  void OnMouseMove(std::uint32_t flags, Point p) override { log.push_back(Mouse("move", flags, p)); }
  void OnActivate(std::uint32_t state, HWND other, bool minimized) override {
    log.push_back("activate " + std::to_string(state) + " " + std::to_string(other) + (minimized ? " minimized" : ""));
  }
  void OnKillFocus(HWND newFocus) override {
    ControlBase::OnKillFocus(newFocus);
    log.push_back("killfocus " + std::to_string(newFocus));
  }
  void OnSetFocus(HWND oldFocus) override { log.push_back("setfocus " + std::to_string(oldFocus)); }

 private:
  // Gives lines such as "down 1 10,20": the event, the flags, then x and y.
  static std::string Mouse(const char* what, std::uint32_t flags, Point p) {
    return std::string(what) + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
  }
};

class ControlBaseTest : public ::testing::Test {
 protected:
  // Creating the control leaves a paint pending. It is dispatched and forgotten here, so each
  // test's log begins empty, though the window's picture is already green.
  ControlBaseTest() {
    windows_.DispatchPending();  // the new window's first paint
    control_.log.clear();
    control_.pictureAtDraw.clear();
  }

  ManualClock clock_;
  WindowSystem windows_{&clock_};
  ScriptedKeyboard keyboard_;
  RecordingMessageBox messageBox_;
  InProcessModules modules_;
  // Holds the addresses of the members above. The control comes last, so it is destroyed first,
  // while the window system it belongs to still exists.
  Services services_{&clock_, &windows_, &keyboard_, &messageBox_, &modules_};
  LoggingControl control_{services_, 64, 48};
};

TEST_F(ControlBaseTest, OwnsAWindowOfItsSizeForItsLifetime) {
  // Declared outside the block so that the handle can still be asked about after the control is
  // gone.
  HWND hwnd = 0;
  {
    LoggingControl control(services_, 30, 20);
    hwnd = control.GetSafeHwnd();
    EXPECT_TRUE(windows_.IsWindow(hwnd));
    EXPECT_EQ(WindowSystem::Owner(hwnd), &windows_);
    EXPECT_EQ(windows_.ClientRect(hwnd), (Rect{0, 0, 30, 20}));
    EXPECT_EQ(control.services().clock, &clock_);
    // Leaves a timer running when the control is destroyed; if it outlived the window, the Advance
    // after the block would make it fall due.
    control.SetTimer(1, 1);
  }
  EXPECT_FALSE(windows_.IsWindow(hwnd));
  EXPECT_EQ(WindowSystem::Owner(hwnd), nullptr);
  windows_.Advance(20);  // its timer went with it
}

struct RouteCase {
  const char* name;
  std::uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  std::string logged;
};

TEST_F(ControlBaseTest, RoutesMessagesToTheirHandlers) {
  // A point packs x in the low 16 bits and y in the next 16, both signed: 0xFFFE0003 is x 3 and y
  // 0xFFFE, which is -2. For WM_ACTIVATE the low word of wParam is the state and a set high word
  // means minimized, while lParam is the other window, logged in decimal: 0x10010 is 65552. The
  // focus messages carry the other window in wParam.
  const RouteCase cases[] = {
      {"timer", WM_TIMER, 1, 0, "timer 1"},
      {"button down", WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(10, 20), "down 1 10,20"},
      {"button up", WM_LBUTTONUP, 0, MakePointParam(63, 47), "up 0 63,47"},
      {"move left of and above the window", WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(-5, -7), "move 1 -5,-7"},
      {"move at the far negative corner", WM_MOUSEMOVE, 0, MakePointParam(-32768, -1), "move 0 -32768,-1"},
      {"move at the far positive corner", WM_MOUSEMOVE, 0, MakePointParam(32767, 32767), "move 0 32767,32767"},
      {"point words packed by hand", WM_MOUSEMOVE, 0, LPARAM{0xFFFE0003}, "move 0 3,-2"},
      {"bits above the point are ignored", WM_MOUSEMOVE, 0, LPARAM{0x7F00000000010002}, "move 0 2,1"},
      {"activate", WM_ACTIVATE, WA_ACTIVE, 0x10010, "activate 1 65552"},
      {"activate by click", WM_ACTIVATE, WA_CLICKACTIVE, 0, "activate 2 0"},
      {"deactivate while minimized", WM_ACTIVATE, (1u << 16) | WA_INACTIVE, 0x20, "activate 0 32 minimized"},
      {"kill focus", WM_KILLFOCUS, 0x10012, 0, "killfocus 65554"},
      {"set focus", WM_SETFOCUS, 0x10014, 0, "setfocus 65556"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    control_.log.clear();
    EXPECT_EQ(windows_.SendMessage(control_.GetSafeHwnd(), c.message, c.wParam, c.lParam), 0);
    // Comparing with a list of one line also proves that no second handler ran.
    EXPECT_EQ(control_.log, std::vector<std::string>{c.logged});
  }
}

TEST_F(ControlBaseTest, MessagesWithoutAHandlerGoToTheDefaultProcedure) {
  EXPECT_EQ(windows_.SendMessage(control_.GetSafeHwnd(), 0x0400, 1, 2), 0);
  EXPECT_TRUE(control_.log.empty());
}

TEST_F(ControlBaseTest, PaintCallsOnDrawOnTheWindowPictureWithTheClientBounds) {
  const HWND hwnd = control_.GetSafeHwnd();
  // The first picture found is the green left by the fixture's own paint, so this draw records
  // green although the test has drawn nothing yet.
  control_.InvalidateControl(false);
  windows_.DispatchPending();
  EXPECT_EQ(control_.log, std::vector<std::string>{"draw 0,0,64,48 on 64x48"});
  EXPECT_FALSE(windows_.NeedsPaint(hwnd));
  // What OnDraw drew is what the window shows.
  EXPECT_EQ(windows_.Picture(hwnd)->pixels, std::vector<std::uint32_t>(64 * 48, 0xFF00FF00u));

  // Without erase OnDraw finds the last picture; with it, white.
  control_.drawColour = 0xFF0000FFu;
  // This draw finds green and paints blue, the next finds that blue, and the last, with erase,
  // finds white.
  control_.InvalidateControl(false);
  windows_.DispatchPending();
  control_.InvalidateControl(false);
  windows_.DispatchPending();
  control_.InvalidateControl(true);
  windows_.DispatchPending();
  EXPECT_EQ(control_.pictureAtDraw,
            (std::vector<std::uint32_t>{0xFF00FF00u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}));

  // Nothing is invalidated by hand: the resize alone must bring a paint, on a picture of the new
  // size.
  windows_.Resize(hwnd, 20, 10);
  windows_.DispatchPending();
  EXPECT_EQ(control_.log.back(), "draw 0,0,20,10 on 20x10");
}

TEST_F(ControlBaseTest, TheControlsTimersTickIntoOnTimer) {
  EXPECT_EQ(control_.SetTimer(1, 20), 1u);
  EXPECT_EQ(control_.SetTimer(9, 30), 9u);
  // Timer 1 falls due at 20 and 40 ms, timer 9 at 30, hence the order below.
  windows_.Advance(40);
  EXPECT_EQ(control_.log, (std::vector<std::string>{"timer 1", "timer 9", "timer 1"}));
  EXPECT_TRUE(control_.KillTimer(1));
  // A second kill finds no timer and says so.
  EXPECT_FALSE(control_.KillTimer(1));
  control_.log.clear();
  // From 40 to 70 ms timer 9 falls due once, at 60; timer 1 would have added a line at 60 too.
  windows_.Advance(30);
  EXPECT_EQ(control_.log, std::vector<std::string>{"timer 9"});
}

TEST_F(ControlBaseTest, FocusAndActivationReachTheControl) {
  // Has no procedure of its own, so only the control's side of each change is logged.
  const HWND other = windows_.CreateWindow(nullptr, 1, 1);
  const HWND self = control_.GetSafeHwnd();
  windows_.SetFocus(self);
  windows_.SetFocus(other);
  windows_.SetForegroundWindow(self);
  windows_.SetForegroundWindow(other);
  // The 0 in the first and third lines says that no window held the focus or was active before. On
  // losing either, the control is told which window takes over.
  EXPECT_EQ(control_.log, (std::vector<std::string>{"setfocus 0", "killfocus " + std::to_string(other),
                                                    "activate 1 0", "activate 0 " + std::to_string(other)}));
}

// The base class's own handlers: a control that overrides nothing still
// validates its paints and ignores the rest.
TEST_F(ControlBaseTest, ABareControlValidatesPaintsAndIgnoresInput) {
  ControlBase bare(services_, 8, 8);
  const HWND hwnd = bare.GetSafeHwnd();
  // Black, so that the white expected below can only come from the erase; 64 is the whole 8 by 8
  // picture.
  windows_.Picture(hwnd)->pixels.assign(64, 0xFF000000u);
  bare.InvalidateControl(true);
  windows_.DispatchPending();
  EXPECT_FALSE(windows_.NeedsPaint(hwnd));
  EXPECT_EQ(windows_.Picture(hwnd)->pixels, std::vector<std::uint32_t>(64, 0xFFFFFFFFu));
  for (const std::uint32_t message : {WM_TIMER, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_ACTIVATE,
                                      WM_KILLFOCUS, WM_SETFOCUS}) {
    EXPECT_EQ(windows_.SendMessage(hwnd, message, 1, MakePointParam(-1, -1)), 0) << message;
  }
}

}  // namespace
}  // namespace platform
