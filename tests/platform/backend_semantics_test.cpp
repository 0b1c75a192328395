// The headless, the SDL and the Qt window systems, on one table of cases:
// what the control relies on of timers and of the key state must not
// change with the backend. The SDL backend runs on SDL's windowless
// driver, the Qt one on Qt's offscreen platform, both on a clock the test
// moves; their keys come as their toolkit's key events.
#include <QWidget>
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/qt/qt_window_system.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/window_system.h"
#include "support/offscreen_application.h"
#include "support/scoped_env.h"

namespace platform {
namespace {

using testing_support::DeliverQtEvents;
using testing_support::KeyEvent;
using testing_support::OffscreenApplication;

// The one timer id of these tests: SetTimer, KillTimer and the filter in TickCounter must agree on
// it.
constexpr std::uint32_t kTimer = 7;

// Window procedure that notes the loop's time at each tick of kTimer, then hands every message,
// the ticks included, to the default procedure.
class TickCounter final : public WindowProcedure {
 public:
  // Takes a reference to the pointer, not its value: Backend builds the counter while the pointer
  // is still null, and the derived constructor fills it in later.
  explicit TickCounter(WindowSystem*& windows) : windows_(windows) {}
  LRESULT HandleMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == kTimer) ticks.push_back(windows_->Now());
    return windows_->DefWindowProc(hwnd, message, wParam, lParam);
  }
  std::vector<std::int64_t> ticks;  // the loop's time at each tick

 private:
  WindowSystem*& windows_;
};

// One backend as the tests drive it: the user presses and releases keys,
// the loop turns with no time passing, or milliseconds pass with one turn
// of the loop in each.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void KeyDown(int virtualKey) = 0;
  virtual void KeyUp(int virtualKey) = 0;
  virtual void Turn() = 0;
  virtual void Pass(int milliseconds) = 0;
  virtual Keyboard& keyboard() = 0;

  // Each derived constructor sets this before it creates the window, since creating one may
  // already send messages to counter, which reads it.
  WindowSystem* windows = nullptr;
  HWND window = 0;
  // Lives in the base class, so it is destroyed after the derived class's window system, which was
  // given its address.
  TickCounter counter{windows};
};

// Keys go straight into the scripted keyboard, with no event queue between. Time passes in a
// single Advance call, from which the cases expect the same ticks as from the other backends'
// steps of one millisecond.
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend() {
    windows = &system_;
    window = system_.CreateWindow(&counter, 64, 48);
  }
  void KeyDown(int virtualKey) override { keyboard_.Press(virtualKey); }
  void KeyUp(int virtualKey) override { keyboard_.Release(virtualKey); }
  void Turn() override { system_.DispatchPending(); }
  void Pass(int milliseconds) override { system_.Advance(milliseconds); }
  Keyboard& keyboard() override { return keyboard_; }

 private:
  // Declared before system_, which takes its address.
  ManualClock clock_;
  WindowSystem system_{&clock_};
  ScriptedKeyboard keyboard_;
};

class SdlBackend final : public Backend {
 public:
  SdlBackend() {
    std::string why;
    // The lambda reads now_ at each call, so raising now_ is all it takes to move this backend's
    // clock.
    system_ = SdlWindowSystem::Open(&why, [this] { return now_; });
    // Throws because a fatal gtest assertion returns from its function and so cannot stand in a
    // constructor.
    if (!system_) throw std::runtime_error("SDL's windowless driver did not open: " + why);
    windows = system_.get();
    window = system_->CreateTopLevelWindow(&counter, "semantics", 64, 48);
    // Whatever SDL says about the new window comes first.
    system_->Turn(0);
  }
  void KeyDown(int virtualKey) override { PushKey(SDL_KEYDOWN, virtualKey); }
  void KeyUp(int virtualKey) override { PushKey(SDL_KEYUP, virtualKey); }
  void Turn() override { system_->Turn(0); }
  // One turn for each millisecond lets a timer tick in the very millisecond it falls due: Pass(25)
  // makes 25 turns, not one jump of 25.
  void Pass(int milliseconds) override {
    for (int i = 0; i < milliseconds; ++i) {
      ++now_;
      system_->Turn(0);
    }
  }
  Keyboard& keyboard() override { return system_->keyboard(); }

 private:
  // Knows only the keys that kCases uses; a case with a new key needs a line here and in
  // QtBackend::KeyOf, or it throws.
  static SDL_Keycode KeycodeOf(int virtualKey) {
    switch (virtualKey) {
      case 'W': return SDLK_w;
      case 'S': return SDLK_s;
      case VK_MENU: return SDLK_LALT;
      default: throw std::logic_error("no SDL key for " + std::to_string(virtualKey));
    }
  }
  // Queues a key event for the test's window; it takes effect when a later Turn reads the queue.
  // The zeroed event leaves the repeat flag clear, so each press counts as a fresh one.
  void PushKey(std::uint32_t type, int virtualKey) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = system_->SdlWindowId(window);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = KeycodeOf(virtualKey);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    // SDL returns 1 for a queued event, 0 for a filtered one and a negative number on error.
    // Failure here leaves only this function; the test's remaining steps still run.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  // Declared first: the driver must be chosen before the constructor opens SDL, and stay chosen
  // until system_ is gone.
  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  std::int64_t now_ = 1000;
  std::unique_ptr<SdlWindowSystem> system_;
};

class QtBackend final : public Backend {
 public:
  QtBackend() {
    // Qt needs its application object before the first widget exists, and CreateWindow below makes
    // one.
    OffscreenApplication();
    windows = &system_;
    window = system_.CreateWindow(&counter, 64, 48);
    widget_ = system_.WidgetOf(window);
    widget_->show();
    // Lets the events of showing the widget pass before the first step, so that they do not mix
    // with the case's own.
    DeliverQtEvents();
  }
  void KeyDown(int virtualKey) override { PostKey(QEvent::KeyPress, virtualKey); }
  void KeyUp(int virtualKey) override { PostKey(QEvent::KeyRelease, virtualKey); }
  // Qt's events go first, so that keys posted since the last turn have arrived when the window
  // system takes its own turn.
  void Turn() override {
    DeliverQtEvents();
    system_.Turn();
  }
  void Pass(int milliseconds) override {
    for (int i = 0; i < milliseconds; ++i) {
      ++now_;
      Turn();
    }
  }
  Keyboard& keyboard() override { return system_.keyboard(); }

 private:
  // The key and the scancode X gives it.
  static std::pair<int, unsigned> KeyOf(int virtualKey) {
    switch (virtualKey) {
      case 'W': return {Qt::Key_W, 25};
      case 'S': return {Qt::Key_S, 39};
      case VK_MENU: return {Qt::Key_Alt, 64};
      default: throw std::logic_error("no Qt key for " + std::to_string(virtualKey));
    }
  }
  // Posts rather than sends, so the key waits for the next Turn as it does with SDL. Qt's queue
  // takes ownership of the event and deletes it.
  void PostKey(QEvent::Type type, int virtualKey) {
    const auto [key, scancode] = KeyOf(virtualKey);
    QCoreApplication::postEvent(widget_, KeyEvent(type, key, scancode));
  }

  std::int64_t now_ = 1000;
  QtWindowSystem system_{[this] { return now_; }};
  QWidget* widget_ = nullptr;
};

enum class Op { kDown, kUp, kTurn, kPass, kQuery, kStartTimer, kKillTimer, kTicks };

// One line of a case's script. Fields an operation has no use for stay 0.
struct Step {
  Op op;
  int arg = 0;      // the key, the milliseconds or the timer period
  int expect = 0;   // kQuery: the key state; kTicks: the ticks so far
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  // gtest finds this by argument-dependent lookup and prints the case's name instead of its raw
  // bytes.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

// Bits of GetAsyncKeyState: 0x8000 says the key is down now, 0x0001 that it was pressed since the
// last query. A query clears the second bit, so a held key reads 0x8001 once and then 0x8000.
constexpr int kDownAndPressed = 0x8001, kDown = 0x8000, kPressed = 0x0001;

Step Down(int key) { return {Op::kDown, key}; }
Step Up(int key) { return {Op::kUp, key}; }
Step Turn() { return {Op::kTurn}; }
Step Pass(int ms) { return {Op::kPass, ms}; }
Step Query(int key, int expect) { return {Op::kQuery, key, expect}; }
Step StartTimer(int periodMs) { return {Op::kStartTimer, periodMs}; }
Step KillTimer() { return {Op::kKillTimer}; }
Step Ticks(int expect) { return {Op::kTicks, 0, expect}; }

// Periods under ten milliseconds count as ten. After StartTimer(1) nothing has ticked at 9 ms, the
// first tick comes at 10, and 25 ms more reach 35, with ticks at 20 and 30: three in all. Starting
// the same id again drops the time already run: set at 0 and again at 6, a 10 ms timer is silent
// at 12 and ticks at 16. A key pressed and released before any turn must still be seen by one
// query.
const std::vector<Case> kCases = {
    {"HeldKeyReadsPressedOnceThenDown",
     {Down('W'), Turn(), Query('W', kDownAndPressed), Query('W', kDown), Pass(30), Query('W', kDown), Up('W'), Turn(),
      Query('W', 0)}},
    {"KeyTappedBetweenTwoPollsIsSeenOnce",
     {Query('W', 0), Down('W'), Up('W'), Turn(), Query('W', kPressed), Query('W', 0)}},
    {"TwoTapsBetweenTwoPollsAreOnePress", {Down('W'), Up('W'), Down('W'), Up('W'), Turn(), Query('W', kPressed),
                                           Query('W', 0)}},
    {"PressAfterAReleaseCountsAgain",
     {Down('W'), Turn(), Query('W', kDownAndPressed), Up('W'), Down('W'), Turn(), Query('W', kDownAndPressed)}},
    {"EachKeyKeepsItsOwnPress",
     {Down('W'), Down(VK_MENU), Turn(), Query(VK_MENU, kDownAndPressed), Query('S', 0), Query('W', kDownAndPressed),
      Query(VK_MENU, kDown)}},
    {"OneMsTimerRunsAtTheTenMsMinimum", {StartTimer(1), Pass(9), Ticks(0), Pass(1), Ticks(1), Pass(25), Ticks(3)}},
    {"ZeroAndNineMsTimersRunAtTheMinimumToo", {StartTimer(0), Pass(10), Ticks(1), StartTimer(9), Pass(9), Ticks(1),
                                               Pass(1), Ticks(2)}},
    {"ATimerNeverTicksTwiceInOneMillisecond",
     {StartTimer(1), Pass(10), Ticks(1), Turn(), Turn(), Turn(), Ticks(1), Pass(10), Ticks(2)}},
    {"NoTickBeforeThePeriodHasPassed", {StartTimer(10), Turn(), Pass(9), Ticks(0), Pass(1), Ticks(1), Pass(10),
                                        Ticks(2)}},
    {"KilledTimerStops", {StartTimer(1), Pass(20), Ticks(2), KillTimer(), Pass(50), Ticks(2)}},
    {"RestartedTimerBeginsItsPeriodAgain", {StartTimer(10), Pass(6), StartTimer(10), Pass(6), Ticks(0), Pass(4),
                                            Ticks(1)}},
};

enum class Kind { kHeadless, kSdl, kQt };
const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::kHeadless: return "Headless";
    case Kind::kSdl: return "Sdl";
    case Kind::kQt: return "Qt";
  }
  return "";
}
void PrintTo(Kind kind, std::ostream* out) { *out << NameOf(kind); }

// Each parameter pairs a backend with a case, so a failure names both.
class BackendSemantics : public testing::TestWithParam<std::tuple<Kind, Case>> {};

// Plays one case's steps on a backend made for this test alone, so no key state, timer or tick
// count carries over from another case.
TEST_P(BackendSemantics, Agree) {
  const auto& [kind, c] = GetParam();
  std::unique_ptr<Backend> backend;
  switch (kind) {
    case Kind::kHeadless: backend = std::make_unique<HeadlessBackend>(); break;
    case Kind::kSdl: backend = std::make_unique<SdlBackend>(); break;
    case Kind::kQt: backend = std::make_unique<QtBackend>(); break;
  }
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    switch (s.op) {
      case Op::kDown: backend->KeyDown(s.arg); break;
      case Op::kUp: backend->KeyUp(s.arg); break;
      case Op::kTurn: backend->Turn(); break;
      case Op::kPass: backend->Pass(s.arg); break;
      case Op::kQuery:
        // The cast to 16 unsigned bits makes a set top bit compare as 0x8000 and not as a negative
        // number. The query also uses up the pressed bit, so the order of Query steps matters.
        EXPECT_EQ(static_cast<std::uint16_t>(backend->keyboard().GetAsyncKeyState(s.arg)), s.expect);
        break;
      case Op::kStartTimer:
        // Fatal, because without the timer the later tick counts would mean nothing.
        ASSERT_EQ(backend->windows->SetTimer(backend->window, kTimer, static_cast<std::uint32_t>(s.arg)), kTimer);
        break;
      case Op::kKillTimer: EXPECT_TRUE(backend->windows->KillTimer(backend->window, kTimer)); break;
      // Ticks are not cleared between steps, so a case states the total since its start.
      case Op::kTicks: EXPECT_EQ(static_cast<int>(backend->counter.ticks.size()), s.expect); break;
    }
  }
  // Whatever the loop did, no two ticks fell in one millisecond.
  const std::vector<std::int64_t>& ticks = backend->counter.ticks;
  // Strictly less: equal times would be two ticks in one millisecond. Fewer than two ticks pass
  // without a comparison.
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_LT(ticks[i - 1], ticks[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackendSemantics,
                         testing::Combine(testing::Values(Kind::kHeadless, Kind::kSdl, Kind::kQt),
                                          testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<BackendSemantics::ParamType>& test) {
                           // Gives names such as Sdl_KilledTimerStops. gtest accepts only letters,
                           // digits and underscores here and needs each name to be unique, which
                           // binds the names in kCases too.
                           return std::string(NameOf(std::get<0>(test.param))) + "_" + std::get<1>(test.param).name;
                         });

}  // namespace
}  // namespace platform
