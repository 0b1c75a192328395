/*
 * Drives the window system on simulated time and compares the messages that arrive with expected
 * lists. Tests create windows whose procedure is a Recorder, cause work such as timers, posted
 * messages, invalidations or focus changes, and run the loop with Advance, which moves time, or
 * DispatchPending, which does not. The Recorder stamps what arrives with the loop's time, so order
 * and moment are checked together. Its callback lets a test act from inside a message: kill
 * timers, destroy the window or run the loop again. The last tests build systems of their own to
 * check handles across several systems, a supplied clock and the end of the process.
 */
#include "platform/window_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace platform {
namespace {

struct Seen {
  HWND hwnd;
  std::uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  std::int64_t at;  // the loop's time when it arrived
  // Equality includes the time, so comparing with an expected Seen also checks when the message
  // came.
  friend bool operator==(const Seen&, const Seen&) = default;
  friend void PrintTo(const Seen& s, std::ostream* out) {
    *out << "{hwnd " << s.hwnd << ", message 0x" << std::hex << s.message << std::dec << ", wParam " << s.wParam
         << ", lParam " << s.lParam << ", at " << s.at << "}";
  }
};

// Records every message; paints are validated (with what BeginPaint
// handed over kept) unless a test handles them itself.
class Recorder final : public WindowProcedure {
 public:
  explicit Recorder(WindowSystem& windows) : windows_(windows) {}

  // The order of the steps matters. The message is recorded first, so messages that arrive while
  // the callback runs are listed after it. BeginPaint comes before the callback, so a test looking
  // at the picture during WM_PAINT sees it already erased if that was asked for. The callback runs
  // last and may destroy the window, as nothing after it uses the handle.
  LRESULT HandleMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(Seen{hwnd, message, wParam, lParam, windows_.Now()});
    if (message == WM_PAINT) paints.push_back(windows_.BeginPaint(hwnd));
    if (onMessage) onMessage(hwnd, message, wParam, lParam);
    return result;
  }

  // For WM_TIMER the wParam is the timer's id, so this gives the ticks of one timer. The paints in
  // these tests carry 0.
  std::vector<std::int64_t> TimesOf(std::uint32_t message, WPARAM wParam) const {
    std::vector<std::int64_t> times;
    for (const Seen& s : seen)
      if (s.message == message && s.wParam == wParam) times.push_back(s.at);
    return times;
  }
  std::vector<std::uint32_t> Messages() const {
    std::vector<std::uint32_t> messages;
    for (const Seen& s : seen) messages.push_back(s.message);
    return messages;
  }

  std::vector<Seen> seen;
  std::vector<PaintContext> paints;
  // May be left empty. Tests using NewWindow set it afterwards, so that it does not see the first
  // paint.
  std::function<void(HWND, std::uint32_t, WPARAM, LPARAM)> onMessage;
  LRESULT result = 0;

 private:
  WindowSystem& windows_;
};

class WindowSystemTest : public ::testing::Test {
 protected:
  // A window whose first paint (every new window has one) is done.
  HWND NewWindow(Recorder& recorder, int width = 40, int height = 30) {
    // Dispatching moves no time, so a test that starts with this still begins at 0, with empty
    // records. The paint has to be delivered before the clearing, or it would turn up later among
    // the messages under test.
    const HWND hwnd = windows_.CreateWindow(&recorder, width, height);
    windows_.DispatchPending();
    recorder.seen.clear();
    recorder.paints.clear();
    return hwnd;
  }

  // Must stay ahead of the recorders, which are built with a reference to it. They are also
  // destroyed before it, while windows may still name them as procedures, so its destructor must
  // not send messages.
  WindowSystem windows_;
  Recorder a_{windows_};
  Recorder b_{windows_};
};

constexpr std::uint32_t kUserMessage = 0x0400;  // WM_USER

// The advances are steps, one call each; the ticks are times counted from 0, when the timer is
// set.
struct TickCase {
  const char* name;
  std::uint32_t period;
  std::vector<std::int64_t> advances;
  std::vector<std::int64_t> ticks;
};

TEST_F(WindowSystemTest, AdvancingDeliversExactlyTheTicksThatFallDue) {
  // A tick belongs to the step that reaches its time, end included. In the uneven case the steps
  // end at 3, 8, 8, 21, 30 and 68: the fourth brings the tick of 17, and the last brings 34, 51
  // and 68 in one call, each at its own time.
  const TickCase cases[] = {
      {"1 ms is raised to the 10 ms minimum", 1, {25}, {10, 20}},
      {"period 0 runs at the minimum", 0, {30}, {10, 20, 30}},
      {"one below the minimum runs at it", 9, {19}, {10}},
      {"10 ms period over 25 ms", 10, {25}, {10, 20}},
      {"one short of the period", 10, {9}, {}},
      {"the period reached in a second step", 10, {9, 1}, {10}},
      {"uneven steps", 17, {3, 5, 0, 13, 9, 38}, {17, 34, 51, 68}},
      {"nothing passes", 1, {0, 0}, {}},
      {"a long period", 1000, {2500}, {1000, 2000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new system for each case puts the time back to 0. The window's first paint is not
    // dispatched beforehand, but TimesOf leaves it out.
    WindowSystem windows;
    Recorder recorder(windows);
    const HWND hwnd = windows.CreateWindow(&recorder, 10, 10);
    ASSERT_EQ(windows.SetTimer(hwnd, 7, c.period), 7u);
    for (const std::int64_t ms : c.advances) windows.Advance(ms);
    EXPECT_EQ(recorder.TimesOf(WM_TIMER, 7), c.ticks);
    std::int64_t total = 0;
    for (const std::int64_t ms : c.advances) total += ms;
    EXPECT_EQ(windows.Now(), total);
  }
}

// Each start gives the time of the SetTimer call, not of the first tick, which comes one period
// later. An empty wake means there is nothing to sleep for.
struct WakeCase {
  const char* name;
  struct Start {
    std::int64_t at;
    std::uint32_t period;
  };
  std::vector<Start> timers;  // in the order they are started
  std::optional<std::int64_t> wake;
};

// Where a loop on its own clock sleeps to: a tick waits for a later one
// only within its allowance (a quarter of its period, at most 10 ms).
TEST_F(WindowSystemTest, TheLoopWakesForSeveralTimersTogetherWithinTheirAllowance) {
  // The expected wake is the latest due time that no timer's limit forbids, a limit being due time
  // plus allowance. With starts {0, 50}, {25, 30} and {48, 10} the ticks are due at 50, 55 and 58
  // and their limits are 60, 62 and 60, so 58 suits all three. With {0, 15} and {9, 10} they are
  // due at 15 and 19, but the first may wait only until 18, so the wake is 15.
  const WakeCase cases[] = {
      {"no timer", {}, std::nullopt},
      {"one timer", {{0, 50}}, 50},
      {"a 50 ms tick waits 5 ms for a 10 ms one", {{0, 50}, {45, 10}}, 55},
      {"a 10 ms tick waits 1 ms, within its 2", {{0, 50}, {39, 10}}, 50},
      {"but not 3 ms", {{3, 50}, {40, 10}}, 50},
      {"a 200 ms tick waits at most 10 ms", {{0, 200}, {115, 100}}, 200},
      {"a 15 ms tick waits 2 ms, within its 3", {{0, 15}, {7, 10}}, 17},
      {"but not 4 ms", {{0, 15}, {9, 10}}, 15},
      {"several wait for the last they all reach", {{0, 50}, {25, 30}, {48, 10}}, 58},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSystem windows;
    Recorder recorder(windows);
    const HWND hwnd = windows.CreateWindow(&recorder, 10, 10);
    std::uint32_t id = 0;
    for (const WakeCase::Start& t : c.timers) {
      // The starts are absolute times, so each step is the distance from now. They have to be
      // listed in ascending order, or the step would be negative.
      windows.Advance(t.at - windows.Now());
      ASSERT_EQ(windows.SetTimer(hwnd, ++id, t.period), id);
    }
    EXPECT_EQ(windows.NextTimerWake(), c.wake);
    // The earliest tick is never later than the wake: no tick comes early.
    if (c.wake) {
      EXPECT_LE(*windows.NextTimerDue(), *c.wake);
    }
  }
}

TEST_F(WindowSystemTest, TimersOfOneWindowRunIndependently) {
  const HWND hwnd = NewWindow(a_);
  windows_.SetTimer(hwnd, 1, 20);
  windows_.SetTimer(hwnd, 2, 30);
  // Both timers fall due at 60, and both must tick in that millisecond without one using up the
  // other's turn.
  windows_.Advance(60);
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 1), (std::vector<std::int64_t>{20, 40, 60}));
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 2), (std::vector<std::int64_t>{30, 60}));
  // Ticks carry no lParam and arrive at the window they were set on.
  for (const Seen& s : a_.seen) {
    EXPECT_EQ(s.hwnd, hwnd);
    EXPECT_EQ(s.lParam, 0);
  }
}

TEST_F(WindowSystemTest, SettingARunningTimerAgainRestartsItsPeriod) {
  const HWND hwnd = NewWindow(a_);
  windows_.SetTimer(hwnd, 1, 10);
  windows_.Advance(5);
  // At 5 ms the first period is half over. The restart drops the tick that was due at 10 and
  // counts a full period from now, giving 15 and 25.
  EXPECT_EQ(windows_.SetTimer(hwnd, 1, 10), 1u);
  windows_.Advance(20);
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 1), (std::vector<std::int64_t>{15, 25}));
  // A restart with a shorter period is raised to the minimum as well.
  windows_.SetTimer(hwnd, 1, 3);
  windows_.Advance(20);
  // The restart at 25 asks for 3 ms and gets 10, hence 35 and 45.
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 1), (std::vector<std::int64_t>{15, 25, 35, 45}));
}

TEST_F(WindowSystemTest, AKilledTimerTicksNoMore) {
  const HWND hwnd = NewWindow(a_);
  windows_.SetTimer(hwnd, 1, 20);
  windows_.Advance(40);
  EXPECT_TRUE(windows_.HasTimer(hwnd, 1));
  EXPECT_TRUE(windows_.KillTimer(hwnd, 1));
  EXPECT_FALSE(windows_.HasTimer(hwnd, 1));
  // The result tells whether there was a timer to kill, so a second call gives false.
  EXPECT_FALSE(windows_.KillTimer(hwnd, 1));
  windows_.Advance(100);
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 1), (std::vector<std::int64_t>{20, 40}));
  // Started again, it counts from then.
  windows_.SetTimer(hwnd, 1, 20);
  windows_.Advance(20);
  // 40 ms and then 100 ms have passed, so the new timer starts at 140 and ticks at 160. Nothing of
  // the earlier schedule is left.
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 1), (std::vector<std::int64_t>{20, 40, 160}));
}

TEST_F(WindowSystemTest, TimersNeedAWindowAndANonZeroId) {
  const HWND hwnd = NewWindow(a_);
  // SetTimer returns the timer's id, and 0 when it sets none.
  EXPECT_EQ(windows_.SetTimer(hwnd, 0, 5), 0u);
  EXPECT_EQ(windows_.SetTimer(hwnd + 1000, 1, 5), 0u);
  EXPECT_EQ(windows_.SetTimer(0, 1, 5), 0u);
  EXPECT_FALSE(windows_.KillTimer(hwnd + 1000, 1));
  EXPECT_FALSE(windows_.HasTimer(hwnd, 0));
  windows_.Advance(10);
  EXPECT_TRUE(a_.seen.empty());
}

TEST_F(WindowSystemTest, TicksMayKillOrRestartTimersWhileTheyAreDue) {
  const HWND hwnd = NewWindow(a_);
  windows_.SetTimer(hwnd, 1, 50);
  windows_.SetTimer(hwnd, 2, 50);
  windows_.SetTimer(hwnd, 3, 40);
  // Timer 3 ticks at 40 and replaces itself with timer 4, first due at 50. There timers 1 and 2
  // are due as well, and timer 1 goes first and removes 2. The loop therefore cannot work through
  // a list of due timers gathered beforehand: it has to look again after each call, as the
  // callback may have changed the set.
  a_.onMessage = [&](HWND, std::uint32_t message, WPARAM id, LPARAM) {
    if (message != WM_TIMER) return;
    if (id == 1) windows_.KillTimer(hwnd, 2);  // due at the same moment, never delivered
    if (id == 3) {
      windows_.KillTimer(hwnd, 3);  // kills itself
      windows_.SetTimer(hwnd, 4, 10);
    }
  };
  windows_.Advance(70);
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 1), (std::vector<std::int64_t>{50}));
  EXPECT_TRUE(a_.TimesOf(WM_TIMER, 2).empty());
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 3), (std::vector<std::int64_t>{40}));
  // Set during a tick, it first falls due one period later.
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 4), (std::vector<std::int64_t>{50, 60, 70}));
}

TEST_F(WindowSystemTest, TimeThatPassesInsideATickDeliversNestedTicksAndNoneLate) {
  const HWND hwnd = NewWindow(a_);
  windows_.SetTimer(hwnd, 1, 100);
  windows_.SetTimer(hwnd, 2, 40);
  int depth = 0;
  std::vector<int> depths;
  a_.onMessage = [&](HWND, std::uint32_t message, WPARAM id, LPARAM) {
    if (message != WM_TIMER || id != 1) return;
    depths.push_back(depth);
    // Just the first tick runs the loop again. Without this condition the nested ticks would nest
    // further and the expected depths would not hold.
    if (depths.size() == 1) {
      ++depth;
      windows_.Advance(250);  // a tick that takes 250 ms, pumping messages
      --depth;
    }
  };
  windows_.Advance(400);
  // Ticks due while the first one ran arrived inside it; none were held
  // back to arrive in a burst afterwards.
  EXPECT_EQ(a_.TimesOf(WM_TIMER, 1), (std::vector<std::int64_t>{100, 200, 300, 400, 500, 600}));
  // The first tick comes at 100 and its nested Advance runs to 350, so the ticks of 200 and 300
  // arrive at depth 1. The outer call then continues from 350 with its remaining 300 ms, which
  // brings 400, 500 and 600 at depth 0.
  EXPECT_EQ(depths, (std::vector<int>{0, 1, 1, 0, 0, 0}));
  const auto fast = a_.TimesOf(WM_TIMER, 2);
  ASSERT_FALSE(fast.empty());
  // The faster timer keeps its even 40 ms spacing across both the start and the end of the nested
  // run.
  for (std::size_t i = 1; i < fast.size(); ++i) EXPECT_EQ(fast[i] - fast[i - 1], 40) << "tick " << i;
  // Time passed inside a tick does not count against the outer call: 400 and 250 add up to 650.
  EXPECT_EQ(windows_.Now(), 650);
}

TEST_F(WindowSystemTest, PostedMessagesComeInOrderAndBeforeThePaint) {
  const HWND a = NewWindow(a_);
  const HWND b = NewWindow(b_);
  // The paint is asked for before anything is posted, so its place at the end of the list comes
  // from the loop's rule and not from the order of the calls.
  windows_.InvalidateRect(a, false);
  EXPECT_TRUE(windows_.NeedsPaint(a));
  EXPECT_TRUE(windows_.PostMessage(a, kUserMessage, 1, 10));
  EXPECT_TRUE(windows_.PostMessage(b, kUserMessage, 2, 20));
  EXPECT_TRUE(windows_.PostMessage(a, kUserMessage + 1, 3, 30));
  // Nothing arrives until the loop runs.
  EXPECT_TRUE(a_.seen.empty());
  std::vector<std::uint32_t> order;
  a_.onMessage = [&](HWND, std::uint32_t message, WPARAM, LPARAM) { order.push_back(message); };
  // The added 0x100 marks messages of the second window, so one list shows that posted messages
  // keep their order across windows and not merely within each.
  b_.onMessage = [&](HWND, std::uint32_t message, WPARAM, LPARAM) { order.push_back(message + 0x100); };
  windows_.DispatchPending();
  EXPECT_EQ(order, (std::vector<std::uint32_t>{kUserMessage, kUserMessage + 0x100, kUserMessage + 1, WM_PAINT}));
  EXPECT_EQ(a_.seen[0], (Seen{a, kUserMessage, 1, 10, 0}));
  EXPECT_EQ(a_.seen[1], (Seen{a, kUserMessage + 1, 3, 30, 0}));
  EXPECT_FALSE(windows_.NeedsPaint(a));
  // A second pass finds nothing left: the queue was emptied and the paint validated.
  windows_.DispatchPending();
  EXPECT_EQ(order.size(), 4u);
}

TEST_F(WindowSystemTest, InvalidationFromAPostedMessageIsPaintedInTheSamePass) {
  const HWND hwnd = NewWindow(a_);
  a_.onMessage = [&](HWND, std::uint32_t message, WPARAM, LPARAM) {
    // The window has no paint waiting when the pass begins. The loop must look for paints after it
    // has delivered the posted messages, or this one would be left for the next pass.
    if (message == kUserMessage) windows_.InvalidateRect(hwnd, true);
  };
  windows_.PostMessage(hwnd, kUserMessage, 0, 0);
  windows_.DispatchPending();
  EXPECT_EQ(a_.Messages(), (std::vector<std::uint32_t>{kUserMessage, WM_PAINT}));
}

TEST_F(WindowSystemTest, SeveralInvalidationsGiveOnePaint) {
  const HWND hwnd = NewWindow(a_);
  windows_.InvalidateRect(hwnd, false);
  windows_.InvalidateRect(hwnd, false);
  windows_.Advance(3);
  // The paint is stamped 1, not 0, because Advance moves the time on before it delivers what was
  // waiting.
  EXPECT_EQ(a_.TimesOf(WM_PAINT, 0), (std::vector<std::int64_t>{1}));
}

TEST_F(WindowSystemTest, PostedMessagesAndPaintsComeBeforeTheTicksOfTheSameMillisecond) {
  const HWND hwnd = NewWindow(a_);
  windows_.SetTimer(hwnd, 1, 10);
  windows_.Advance(9);
  windows_.PostMessage(hwnd, kUserMessage, 0, 0);
  windows_.InvalidateRect(hwnd, false);
  windows_.Advance(1);
  EXPECT_EQ(a_.Messages(), (std::vector<std::uint32_t>{kUserMessage, WM_PAINT, WM_TIMER}));
  // The message was posted at 9, but Advance(1) first moves to 10 and then delivers, so all three
  // share that time and the tick comes last.
  for (const Seen& s : a_.seen) EXPECT_EQ(s.at, 10);
}

TEST_F(WindowSystemTest, ANewWindowIsPaintedOnceWithErase) {
  // Made directly, because NewWindow would use up and forget the very paint under test.
  const HWND hwnd = windows_.CreateWindow(&a_, 40, 30);
  EXPECT_TRUE(windows_.NeedsPaint(hwnd));
  windows_.DispatchPending();
  ASSERT_EQ(a_.paints.size(), 1u);
  EXPECT_TRUE(a_.paints[0].erased);
  EXPECT_EQ(a_.paints[0].bounds, (Rect{0, 0, 40, 30}));
  EXPECT_EQ(a_.paints[0].picture, windows_.Picture(hwnd));
}

TEST_F(WindowSystemTest, EraseClearsThePictureToWhiteBeforeThePaint) {
  const HWND hwnd = NewWindow(a_, 4, 3);
  // The reference is kept through three paints, so erasing must refill this bitmap and not put
  // another in its place.
  Bitmap& picture = *windows_.Picture(hwnd);
  std::vector<std::uint32_t> atPaint;
  // The pixels are copied during the paint, after BeginPaint has run. Looking at the picture after
  // the dispatch would not show that the erase came before the drawing.
  a_.onMessage = [&](HWND, std::uint32_t message, WPARAM, LPARAM) {
    if (message == WM_PAINT) atPaint = picture.pixels;
  };
  const std::vector<std::uint32_t> white(12, 0xFFFFFFFFu);
  const std::vector<std::uint32_t> drawn(12, 0xFF123456u);

  picture.pixels = drawn;
  windows_.InvalidateRect(hwnd, false);
  windows_.DispatchPending();
  // Without an erase the earlier drawing must still be there when the paint arrives, as programs
  // that redraw just a part rely on it.
  EXPECT_FALSE(a_.paints.back().erased);
  EXPECT_EQ(atPaint, drawn);

  windows_.InvalidateRect(hwnd, true);
  windows_.DispatchPending();
  EXPECT_TRUE(a_.paints.back().erased);
  EXPECT_EQ(atPaint, white);

  // One request to erase is enough, whatever the others say.
  picture.pixels = drawn;
  windows_.InvalidateRect(hwnd, true);
  windows_.InvalidateRect(hwnd, false);
  windows_.DispatchPending();
  EXPECT_TRUE(a_.paints.back().erased);
  EXPECT_EQ(atPaint, white);
  EXPECT_EQ(a_.paints.size(), 3u);
}

TEST_F(WindowSystemTest, ResizingRepaintsWithEraseAtTheNewSize) {
  const HWND hwnd = NewWindow(a_, 4, 3);
  // Black pixels make the erase visible. Both sizes hold 12 pixels, 4 by 3 and 6 by 2, so the
  // pixel count cannot show the change; that is why width and height are checked on their own
  // below.
  windows_.Picture(hwnd)->pixels.assign(12, 0xFF000000u);
  windows_.Resize(hwnd, 6, 2);
  EXPECT_EQ(windows_.ClientRect(hwnd), (Rect{0, 0, 6, 2}));
  windows_.DispatchPending();
  ASSERT_EQ(a_.paints.size(), 1u);
  EXPECT_TRUE(a_.paints[0].erased);
  EXPECT_EQ(a_.paints[0].bounds, (Rect{0, 0, 6, 2}));
  const Bitmap& picture = *windows_.Picture(hwnd);
  EXPECT_EQ(picture.width, 6);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.pixels, std::vector<std::uint32_t>(12, 0xFFFFFFFFu));
}

TEST_F(WindowSystemTest, TheDefaultProcedureValidatesAPaint) {
  // A null procedure selects the default one. It has to do the erase and validate the paint
  // itself, since otherwise the window would go on needing a paint.
  const HWND hwnd = windows_.CreateWindow(nullptr, 5, 5);
  windows_.Picture(hwnd)->pixels.assign(25, 0xFF000000u);
  windows_.InvalidateRect(hwnd, true);
  windows_.DispatchPending();
  EXPECT_FALSE(windows_.NeedsPaint(hwnd));
  EXPECT_EQ(windows_.Picture(hwnd)->pixels, std::vector<std::uint32_t>(25, 0xFFFFFFFFu));
  EXPECT_EQ(windows_.SendMessage(hwnd, kUserMessage, 0, 0), 0);
}

TEST_F(WindowSystemTest, SendMessageCallsTheProcedureAtOnceAndReturnsItsResult) {
  const HWND hwnd = NewWindow(a_);
  a_.result = 42;
  // The negative lParam has to come through with its sign. No dispatch is needed: the record is
  // there as soon as the call returns.
  EXPECT_EQ(windows_.SendMessage(hwnd, kUserMessage, 5, -6), 42);
  ASSERT_EQ(a_.seen.size(), 1u);
  EXPECT_EQ(a_.seen[0], (Seen{hwnd, kUserMessage, 5, -6, 0}));
  // Sending to a handle that names no window gives 0, which a procedure may also return.
  // PostMessage reports the same case as false.
  EXPECT_EQ(windows_.SendMessage(hwnd + 1000, kUserMessage, 0, 0), 0);
  EXPECT_FALSE(windows_.PostMessage(hwnd + 1000, kUserMessage, 0, 0));
}

TEST_F(WindowSystemTest, FocusMovesWithKillAndSetFocusMessages) {
  const HWND a = NewWindow(a_);
  const HWND b = NewWindow(b_);
  windows_.SetFocus(a);
  EXPECT_EQ(windows_.FocusWindow(), a);
  EXPECT_EQ(a_.seen, (std::vector<Seen>{{a, WM_SETFOCUS, 0, 0, 0}}));

  windows_.SetFocus(b);
  EXPECT_EQ(windows_.FocusWindow(), b);
  // The wParam names the other window of the change: the loser is told who gains the focus, the
  // winner who had it. It is 0 when there is no other, as in the first and last steps. The
  // messages come at once, without a dispatch.
  EXPECT_EQ(a_.seen.back(), (Seen{a, WM_KILLFOCUS, b, 0, 0}));
  EXPECT_EQ(b_.seen, (std::vector<Seen>{{b, WM_SETFOCUS, a, 0, 0}}));

  // Focus on the window that has it, or on no window that exists, sends
  // nothing.
  windows_.SetFocus(b);
  windows_.SetFocus(b + 1000);
  EXPECT_EQ(a_.seen.size(), 2u);
  EXPECT_EQ(b_.seen.size(), 1u);
  EXPECT_EQ(windows_.FocusWindow(), b);

  windows_.SetFocus(0);
  EXPECT_EQ(windows_.FocusWindow(), 0u);
  EXPECT_EQ(b_.seen.back(), (Seen{b, WM_KILLFOCUS, 0, 0, 0}));
}

TEST_F(WindowSystemTest, ActivationTellsTheOldAndTheNewForegroundWindow) {
  const HWND a = NewWindow(a_);
  const HWND b = NewWindow(b_);
  EXPECT_EQ(windows_.ForegroundWindow(), 0u);
  windows_.SetForegroundWindow(a);
  EXPECT_EQ(windows_.ForegroundWindow(), a);
  EXPECT_EQ(a_.seen, (std::vector<Seen>{{a, WM_ACTIVATE, WA_ACTIVE, 0, 0}}));

  // Set after the first activation, so the list holds nothing but the switch from one window to
  // the other. Both callbacks append to it, which shows that the old window is told first.
  std::vector<HWND> order;
  a_.onMessage = [&](HWND hwnd, std::uint32_t, WPARAM, LPARAM) { order.push_back(hwnd); };
  b_.onMessage = a_.onMessage;
  windows_.SetForegroundWindow(b);
  EXPECT_EQ(order, (std::vector<HWND>{a, b}));
  // WM_ACTIVATE carries the new state in wParam and the other window in lParam, unlike the focus
  // messages, which use wParam for the window.
  EXPECT_EQ(a_.seen.back(), (Seen{a, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(b), 0}));
  EXPECT_EQ(b_.seen.back(), (Seen{b, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(a), 0}));

  windows_.SetForegroundWindow(b);
  windows_.SetForegroundWindow(b + 1000);
  EXPECT_EQ(windows_.ForegroundWindow(), b);
  // Still 2: neither the window that is already in front nor an unknown handle causes a message.
  EXPECT_EQ(order.size(), 2u);

  windows_.SetForegroundWindow(0);
  EXPECT_EQ(windows_.ForegroundWindow(), 0u);
  EXPECT_EQ(b_.seen.back(), (Seen{b, WM_ACTIVATE, WA_INACTIVE, 0, 0}));
}

TEST_F(WindowSystemTest, WindowsBelongToAProcess) {
  const HWND own = windows_.CreateWindow(nullptr, 1, 1);
  // The fourth argument gives the window to another process; left out, it is the current one. An
  // unknown handle has process 0.
  const HWND other = windows_.CreateWindow(nullptr, 1, 1, 4242);
  EXPECT_EQ(WindowSystem::CurrentProcessId(), static_cast<std::uint32_t>(getpid()));
  EXPECT_EQ(windows_.WindowProcessId(own), WindowSystem::CurrentProcessId());
  EXPECT_EQ(windows_.WindowProcessId(other), 4242u);
  EXPECT_EQ(windows_.WindowProcessId(other + 1000), 0u);
  windows_.SetForegroundWindow(other);
  EXPECT_EQ(windows_.WindowProcessId(windows_.ForegroundWindow()), 4242u);
}

TEST_F(WindowSystemTest, DestroyingAWindowTakesItsTimersMessagesFocusAndActivation) {
  const HWND a = NewWindow(a_);
  const HWND b = NewWindow(b_);
  windows_.SetTimer(a, 1, 10);
  windows_.SetTimer(b, 1, 10);
  windows_.SetFocus(a);
  windows_.SetForegroundWindow(a);
  windows_.PostMessage(a, kUserMessage, 0, 0);
  windows_.PostMessage(b, kUserMessage, 0, 0);
  windows_.InvalidateRect(a, true);
  // The focus and activation messages have arrived by now. With the records cleared, the check
  // after Advance also proves that the destruction itself sends the window nothing.
  a_.seen.clear();
  b_.seen.clear();

  windows_.DestroyWindow(a);
  EXPECT_FALSE(windows_.IsWindow(a));
  EXPECT_TRUE(windows_.IsWindow(b));
  EXPECT_FALSE(windows_.HasTimer(a, 1));
  EXPECT_EQ(windows_.FocusWindow(), 0u);
  EXPECT_EQ(windows_.ForegroundWindow(), 0u);
  EXPECT_EQ(windows_.Picture(a), nullptr);
  EXPECT_EQ(windows_.ClientRect(a), Rect{});
  EXPECT_FALSE(windows_.NeedsPaint(a));

  windows_.Advance(30);
  EXPECT_TRUE(a_.seen.empty());
  // The other window keeps its posted message, and its timer ticks at 10, 20 and 30, so the
  // removal touches just what belongs to the destroyed handle.
  EXPECT_EQ(b_.Messages(), (std::vector<std::uint32_t>{kUserMessage, WM_TIMER, WM_TIMER, WM_TIMER}));
  // Destroying it again, or a handle never made, does nothing.
  windows_.DestroyWindow(a);
  windows_.DestroyWindow(0);
  EXPECT_TRUE(windows_.IsWindow(b));
}

TEST_F(WindowSystemTest, AWindowMayBeDestroyedFromItsOwnTick) {
  const HWND a = NewWindow(a_);
  const HWND b = NewWindow(b_);
  windows_.SetTimer(a, 1, 20);
  windows_.SetTimer(a, 2, 20);
  windows_.SetTimer(b, 1, 20);
  // Both timers of this window are due at 20, together with one of the other window. Once the
  // first has destroyed the window, the loop must neither call its procedure again nor lose the
  // tick of the other window.
  a_.onMessage = [&](HWND hwnd, std::uint32_t message, WPARAM, LPARAM) {
    if (message == WM_TIMER) windows_.DestroyWindow(hwnd);
  };
  windows_.Advance(60);
  EXPECT_EQ(a_.seen.size(), 1u);  // the second timer of that moment is gone too
  EXPECT_EQ(b_.TimesOf(WM_TIMER, 1), (std::vector<std::int64_t>{20, 40, 60}));
}

TEST(WindowSystemOwner, FindsTheSystemThatHoldsAHandle) {
  // Held by pointer so that it can be destroyed while the second system lives on.
  auto first = std::make_unique<WindowSystem>();
  WindowSystem second;
  const HWND a = first->CreateWindow(nullptr, 1, 1);
  const HWND b = second.CreateWindow(nullptr, 1, 1);
  // Made after a handle of the other system, to show that numbers stay distinct when systems take
  // turns. Owner gets nothing but the handle, so two systems must not give out the same one.
  const HWND c = first->CreateWindow(nullptr, 1, 1);
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(b, c);
  for (const HWND h : {a, b, c}) {
    EXPECT_NE(h, 0u);
    EXPECT_EQ(h % 2, 0u) << "handles are even";
  }
  EXPECT_EQ(WindowSystem::Owner(a), first.get());
  EXPECT_EQ(WindowSystem::Owner(b), &second);
  EXPECT_EQ(WindowSystem::Owner(c), first.get());
  EXPECT_EQ(WindowSystem::Owner(0), nullptr);
  // A handle of one system is no window of the other.
  EXPECT_FALSE(second.IsWindow(a));
  EXPECT_FALSE(first->IsWindow(b));

  first->DestroyWindow(a);
  EXPECT_EQ(WindowSystem::Owner(a), nullptr);
  EXPECT_EQ(WindowSystem::Owner(c), first.get());

  // Destroying a system also makes the handles it still held unknown, and leaves those of the
  // other system alone.
  first.reset();
  EXPECT_EQ(WindowSystem::Owner(c), nullptr);
  EXPECT_EQ(WindowSystem::Owner(b), &second);
  // Handles are not used again after their window or system is gone.
  const HWND d = second.CreateWindow(nullptr, 1, 1);
  EXPECT_NE(d, a);
  EXPECT_NE(d, c);
  EXPECT_EQ(WindowSystem::Owner(d), &second);
}

TEST(WindowSystemClock, AGivenClockMovesWithTheLoop) {
  // Starts 10 ms before midnight, so the first tick falls on 0:00:00.000 and the second on .010,
  // which also covers the change of day. Declared before the window system, which is given a
  // pointer to it, so it is destroyed after it.
  ManualClock clock(SystemTime{23, 59, 59, 990});
  WindowSystem windows(&clock);
  Recorder recorder(windows);
  const HWND hwnd = windows.CreateWindow(&recorder, 1, 1);
  std::vector<int> millisecondsAtTicks;
  recorder.onMessage = [&](HWND, std::uint32_t message, WPARAM, LPARAM) {
    if (message == WM_TIMER) millisecondsAtTicks.push_back(clock.Now().millisecond);
  };
  windows.SetTimer(hwnd, 1, 10);
  windows.Advance(20);
  // The clock already shows each tick's moment when the tick arrives.
  EXPECT_EQ(millisecondsAtTicks, (std::vector<int>{0, 10}));
  const SystemTime now = clock.Now();
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.second, 0);
  EXPECT_EQ(now.millisecond, 10);
}

// The process's own window system is a static that may be built before any
// handle exists and still hold windows when the process ends.
TEST(WindowSystemExit, AStaticSystemStillHoldingWindowsAtExitEndsCleanly) {
  // The child builds the static, leaves a window in it and exits. std::exit then runs its
  // destructor, and status 3 comes back only if that finishes; a crash there would end the child
  // by a signal instead.
  EXPECT_EXIT(
      {
        static WindowSystem windows;
        windows.CreateWindow(nullptr, 1, 1);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace platform
