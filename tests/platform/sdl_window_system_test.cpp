// The SDL backend's own behaviour: SDL's events as window messages, its key
// codes, the wait of its loop and its clock. On SDL's windowless driver,
// with SDL events the tests push themselves.
#include "platform/sdl/sdl_window_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/control_base.h"
#include "platform/desktop_message_box.h"
#include "platform/sdl/sdl_keyboard.h"
#include "support/scoped_env.h"

namespace platform {
namespace {

struct Message {
  HWND hwnd;
  std::uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Message&, const Message&) = default;
};

class Recorder final : public WindowProcedure {
 public:
  explicit Recorder(WindowSystem*& windows) : windows_(windows) {}
  LRESULT HandleMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_PAINT && message != WM_TIMER) seen.push_back(Message{hwnd, message, wParam, lParam});
    if (message == WM_TIMER) tickTimes[wParam].push_back(windows_->Now());
    if (message == WM_TIMER) ++ticks;
    return windows_->DefWindowProc(hwnd, message, wParam, lParam);
  }
  std::vector<std::uint32_t> Messages() const {
    std::vector<std::uint32_t> messages;
    for (const Message& m : seen) messages.push_back(m.message);
    return messages;
  }
  std::vector<Message> seen;
  int ticks = 0;
  std::map<WPARAM, std::vector<std::int64_t>> tickTimes;  // by timer id

 private:
  WindowSystem*& windows_;
};

class SdlWindowSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    system_ = SdlWindowSystem::Open(&why, [this] { return now_; });
    ASSERT_TRUE(system_) << why;
    windows_ = system_.get();
    frame_ = system_->CreateTopLevelWindow(&frameProcedure_, "test", 200, 100);
    ASSERT_NE(frame_, 0u) << system_->lastError();
    // A child of 100x50 at (40, 20), as a control sits in its host's window.
    child_ = system_->CreateWindow(&childProcedure_, 100, 50);
    ASSERT_TRUE(system_->Embed(child_, frame_, 40, 20));
    system_->Turn(0);
    frameProcedure_.seen.clear();
    childProcedure_.seen.clear();
  }

  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void PushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = system_->SdlWindowId(frame_);
    event.window.event = static_cast<std::uint8_t>(id);
    event.window.data1 = data1;
    event.window.data2 = data2;
    Push(event);
  }
  void PushButton(std::uint32_t type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = system_->SdlWindowId(frame_);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    Push(event);
  }
  void PushMotion(int x, int y, std::uint32_t buttons) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = system_->SdlWindowId(frame_);
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = buttons;
    Push(event);
  }
  void PushKey(std::uint32_t type, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = system_->SdlWindowId(frame_);
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(event);
  }

  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  std::int64_t now_ = 5000;
  WindowSystem* windows_ = nullptr;
  Recorder frameProcedure_{windows_};
  Recorder childProcedure_{windows_};
  std::unique_ptr<SdlWindowSystem> system_;
  HWND frame_ = 0;
  HWND child_ = 0;
};

TEST_F(SdlWindowSystemTest, CloseAndResizeComeToTheTopLevelWindow) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240);
  system_->Turn(0);
  EXPECT_EQ(frameProcedure_.seen, (std::vector<Message>{{frame_, WM_CLOSE, 0, 0},
                                                        {frame_, WM_SIZE, 0, MakePointParam(320, 240)}}));
  EXPECT_EQ(system_->ClientRect(frame_), (Rect{0, 0, 320, 240}));
  // Laying out the children is the host's business, in its WM_SIZE.
  EXPECT_EQ(system_->ClientRect(child_), (Rect{0, 0, 100, 50}));
  EXPECT_FALSE(system_->QuitPosted());
}

TEST_F(SdlWindowSystemTest, TheLeftButtonReachesTheWindowUnderItInItsOwnCoordinates) {
  PushButton(SDL_MOUSEBUTTONDOWN, 50, 30);   // over the child
  PushMotion(60, 35, SDL_BUTTON_LMASK);
  PushMotion(300, 35, SDL_BUTTON_LMASK);     // outside the window: not captured
  PushButton(SDL_MOUSEBUTTONUP, 300, 35);
  PushButton(SDL_MOUSEBUTTONUP, 139, 69);    // the child's last pixel
  PushMotion(10, 10, 0);                     // over the frame only
  system_->Turn(0);
  EXPECT_EQ(childProcedure_.seen,
            (std::vector<Message>{{child_, WM_SETFOCUS, 0, 0},
                                  {child_, WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(10, 10)},
                                  {child_, WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(20, 15)},
                                  {child_, WM_LBUTTONUP, 0, MakePointParam(99, 49)}}));
  EXPECT_EQ(frameProcedure_.seen, (std::vector<Message>{{frame_, WM_MOUSEMOVE, 0, MakePointParam(10, 10)}}));
  EXPECT_EQ(system_->FocusWindow(), child_);
}

TEST_F(SdlWindowSystemTest, KeyboardFocusMakesTheForegroundWindowAndItsLossReleasesTheKeys) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  system_->Turn(0);
  EXPECT_EQ(system_->ForegroundWindow(), frame_);
  EXPECT_EQ(system_->FocusWindow(), child_);
  EXPECT_EQ(system_->WindowProcessId(frame_), WindowSystem::CurrentProcessId());
  EXPECT_EQ(frameProcedure_.Messages(), (std::vector<std::uint32_t>{WM_ACTIVATE}));
  EXPECT_EQ(childProcedure_.Messages(), (std::vector<std::uint32_t>{WM_SETFOCUS}));

  PushKey(SDL_KEYDOWN, SDLK_w);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  system_->Turn(0);
  EXPECT_EQ(system_->ForegroundWindow(), 0u);
  EXPECT_EQ(system_->FocusWindow(), 0u);
  EXPECT_EQ(childProcedure_.Messages(), (std::vector<std::uint32_t>{WM_SETFOCUS, WM_KILLFOCUS}));
  // The release happens where this window cannot see it.
  EXPECT_EQ(system_->keyboard().GetAsyncKeyState('W'), 0);
}

TEST_F(SdlWindowSystemTest, KeysComeAsKeyMessagesToTheTopLevelWindowWithRepeatsMarked) {
  PushKey(SDL_KEYDOWN, SDLK_F2);
  PushKey(SDL_KEYDOWN, SDLK_F2, true);
  PushKey(SDL_KEYUP, SDLK_F2);
  PushKey(SDL_KEYDOWN, SDLK_APPLICATION);  // no virtual-key code: no message
  system_->Turn(0);
  EXPECT_EQ(frameProcedure_.seen, (std::vector<Message>{{frame_, WM_KEYDOWN, VK_F2, 0},
                                                        {frame_, WM_KEYDOWN, VK_F2, kKeyWasDown},
                                                        {frame_, WM_KEYUP, VK_F2, kKeyWasDown}}));
  EXPECT_TRUE(childProcedure_.seen.empty());
}

TEST_F(SdlWindowSystemTest, TheLoopWaitsUntilTheNextTimerOrAtOnceWhenWorkIsPending) {
  EXPECT_EQ(system_->WaitTimeout(), -1);
  system_->SetTimer(frame_, 1, 50);
  EXPECT_EQ(system_->WaitTimeout(), 50);
  now_ += 20;
  EXPECT_EQ(system_->WaitTimeout(), 30);
  now_ += 45;
  EXPECT_EQ(system_->WaitTimeout(), 0);
  system_->Turn(0);
  EXPECT_EQ(frameProcedure_.ticks, 1);
  EXPECT_EQ(system_->WaitTimeout(), 50);
  system_->PostMessage(child_, 0x0400, 0, 0);
  EXPECT_EQ(system_->WaitTimeout(), 0);
  system_->Turn(0);
  system_->InvalidateRect(child_, false);
  EXPECT_EQ(system_->WaitTimeout(), 0);
}

TEST_F(SdlWindowSystemTest, TicksThatFellDueDuringALongTurnComeOnce) {
  system_->SetTimer(frame_, 1, 10);
  now_ += 400;
  system_->Turn(0);
  EXPECT_EQ(frameProcedure_.ticks, 1);
  system_->Turn(0);
  EXPECT_EQ(frameProcedure_.ticks, 1);
  now_ += 9;
  system_->Turn(0);
  EXPECT_EQ(frameProcedure_.ticks, 1);
  now_ += 1;
  system_->Turn(0);
  EXPECT_EQ(frameProcedure_.ticks, 2);
}

// A loop that sleeps as long as it may, on the test clock: the host's 50 ms
// timer, started out of step with a 10 ms one, falls in step after one
// late tick, so the loop wakes once per 10 ms tick and never for the
// slower timer alone.
TEST_F(SdlWindowSystemTest, ASlowerTimerSharesTheWakesOfATenMsOne) {
  system_->SetTimer(frame_, 1, 10);
  now_ += 5;
  const std::int64_t watchStart = now_;
  system_->SetTimer(frame_, 2, 50);
  for (int turn = 0; turn < 100; ++turn) {
    now_ += system_->WaitTimeout();
    system_->Turn(0);
  }
  // Every wake was a 10 ms tick, on time.
  const std::vector<std::int64_t>& beat = frameProcedure_.tickTimes[1];
  const std::vector<std::int64_t>& watch = frameProcedure_.tickTimes[2];
  ASSERT_EQ(beat.size(), 100u);
  for (std::size_t i = 1; i < beat.size(); ++i) EXPECT_EQ(beat[i] - beat[i - 1], 10) << i;
  // The watch's ticks in that second: none early, none more than 10 ms late.
  ASSERT_EQ(watch.size(), 19u);
  std::int64_t due = watchStart + 50;
  for (const std::int64_t at : watch) {
    EXPECT_GE(at, due);
    EXPECT_LE(at, due + 10);
    due = at + 50;
  }
}

// On the real clock: three ticks of a 100 ms timer, then a quit. A loop
// that did not sleep in the event wait would turn thousands of times.
TEST(SdlWindowSystemLoop, SleepsUntilTheNextTimerAndRunsUntilAQuit) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  std::string why;
  const std::unique_ptr<SdlWindowSystem> system = SdlWindowSystem::Open(&why);
  ASSERT_TRUE(system) << why;
  struct Quitter final : WindowProcedure {
    SdlWindowSystem* system = nullptr;
    std::vector<std::int64_t> ticks;
    LRESULT HandleMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_TIMER) {
        ticks.push_back(system->Now());
        if (ticks.size() == 3) system->PostQuitMessage(7);
      }
      return system->DefWindowProc(hwnd, message, wParam, lParam);
    }
  } quitter;
  quitter.system = system.get();
  const HWND hwnd = system->CreateTopLevelWindow(&quitter, "loop", 32, 32);
  ASSERT_NE(hwnd, 0u);
  const std::int64_t start = system->Now();
  system->SetTimer(hwnd, 1, 100);
  EXPECT_EQ(system->Run(), 7);
  ASSERT_EQ(quitter.ticks.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_GE(quitter.ticks[i] - start, 100 * static_cast<std::int64_t>(i + 1));
  EXPECT_LT(system->turns(), 20);
}

// On a driver that cannot wait for its events, the loop looks for them
// once a step: a key pressed while it sleeps towards a timer 100 ms away
// is seen long before that tick, not with it.
TEST(SdlWindowSystemLoop, AKeyPressedDuringALongSleepIsSeenBeforeTheTick) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  std::string why;
  const std::unique_ptr<SdlWindowSystem> system = SdlWindowSystem::Open(&why);
  ASSERT_TRUE(system) << why;
  WindowSystem* windows = system.get();
  Recorder recorder(windows);
  const HWND hwnd = system->CreateTopLevelWindow(&recorder, "keys", 32, 32);
  ASSERT_NE(hwnd, 0u);
  system->Turn(0);
  recorder.seen.clear();
  system->SetTimer(hwnd, 1, 100);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = system->SdlWindowId(hwnd);
  key.key.keysym.sym = SDLK_w;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  std::thread presser([&key] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SDL_PushEvent(&key);
  });
  system->Turn();
  presser.join();
  EXPECT_EQ(recorder.Messages(), std::vector<std::uint32_t>{WM_KEYDOWN});
  EXPECT_EQ(recorder.ticks, 0);
}

TEST(SdlKeyCodes, AreWindowsVirtualKeyCodes) {
  struct KeyCase {
    SDL_Keycode sdl;
    int virtualKey;
  };
  const KeyCase cases[] = {
      {SDLK_a, 'A'},          {SDLK_w, 'W'},         {SDLK_z, 'Z'},          {SDLK_0, '0'},
      {SDLK_9, '9'},          {SDLK_SPACE, VK_SPACE}, {SDLK_LALT, VK_MENU},   {SDLK_RALT, VK_MENU},
      {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RCTRL, VK_CONTROL}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_RETURN, VK_RETURN},
      {SDLK_F1, VK_F1},       {SDLK_F2, 0x71},       {SDLK_F12, 0x7B},       {SDLK_F13, 0x7C},
      {SDLK_F24, 0x87},       {SDLK_LEFT, 0x25},     {SDLK_DOWN, 0x28},      {SDLK_KP_0, 0x60},
      {SDLK_KP_1, 0x61},      {SDLK_KP_9, 0x69},     {SDLK_KP_PLUS, 0x6B},   {SDLK_COMMA, 0xBC},
      {SDLK_QUOTE, 0xDE},     {SDLK_APPLICATION, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sdl));
    EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.virtualKey);
  }
}

// Without a display to show it on, the box goes to standard error.
TEST(DesktopMessageBox, FallsBackToStandardErrorWithoutADisplay) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  std::string why;
  const std::unique_ptr<SdlWindowSystem> system = SdlWindowSystem::Open(&why);
  ASSERT_TRUE(system) << why;
  DesktopMessageBox box(*system);
  testing::internal::CaptureStderr();
  EXPECT_EQ(box.Show("24 bit colours", "Tolvex3D", MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Tolvex3D] 24 bit colours\n");
}

}  // namespace
}  // namespace platform
