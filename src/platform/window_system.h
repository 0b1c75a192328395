// Windows: handles, a message queue, timers, invalidation and paint, focus,
// activation and the foreground window. This class is the headless backend
// and the base of the others: time inside the loop is virtual, Advance(ms)
// moves it forward one millisecond at a time and delivers exactly the timer
// ticks that fall due, so a test (or the host) decides how much time passes.
// A backend with a screen (platform/sdl, platform/qt) reads its own clock
// through Now(), drives the loop with DeliverDue() and shows pictures that
// PictureChanged() names; one that is woken by a toolkit's event loop
// rather than waiting in its own learns of new work through WorkAdded().
//
// Single-threaded, like the window thread it stands in for. A procedure may
// call back into the window system (set timers, invalidate, post messages)
// while it handles a message.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/platform_api.h"
#include "platform/win_types.h"

namespace platform {

using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;

class TOLVEX_PLATFORM_API WindowProcedure {
 public:
  virtual LRESULT HandleMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~WindowProcedure() = default;
};

// What a paint gets: the window's picture to draw on, its bounds, and
// whether the background was erased first.
struct PaintContext {
  Bitmap* picture = nullptr;
  Rect bounds;
  bool erased = false;
};

class TOLVEX_PLATFORM_API WindowSystem {
 public:
  // When clock is given, it is advanced together with the loop's time.
  explicit WindowSystem(ManualClock* clock = nullptr);
  virtual ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // The window system that holds hwnd, whichever it is: handles are unique
  // in the process, so a graphics module can find the window it presents to
  // from the handle alone. Null for an unknown handle.
  static WindowSystem* Owner(HWND hwnd);

  // The process id that windows created without one belong to.
  static std::uint32_t CurrentProcessId();

  // Creates a window of the given client size; procedure may be null (the
  // default procedure handles everything) and must outlive the window.
  HWND CreateWindow(WindowProcedure* procedure, int width, int height,
                    std::uint32_t processId = CurrentProcessId());
  virtual void DestroyWindow(HWND hwnd);
  bool IsWindow(HWND hwnd) const;

  Rect ClientRect(HWND hwnd) const;
  // Changes the client size, resizes the picture and invalidates with erase.
  void Resize(HWND hwnd, int width, int height);
  // The picture the window shows: what paints and presents leave in it.
  // Null for an unknown handle.
  Bitmap* Picture(HWND hwnd);
  const Bitmap* Picture(HWND hwnd) const;
  // Says that hwnd's picture is being drawn on (a paint has begun, a
  // graphics module presents into it). A backend with a screen shows it
  // once the message being handled is done; headless, nothing happens.
  virtual void PictureChanged(HWND hwnd);

  // The shortest timer period (USER_TIMER_MINIMUM): SetTimer raises a
  // shorter one to it, on every backend.
  static constexpr std::uint32_t kMinimumTimerPeriodMs = 10;

  // Starts or restarts timer id on hwnd with a period in milliseconds,
  // at least the minimum above. Ticks arrive as WM_TIMER with wParam = id. Returns id, or 0 when hwnd is
  // not a window or id is 0.
  std::uint32_t SetTimer(HWND hwnd, std::uint32_t id, std::uint32_t periodMs);
  bool KillTimer(HWND hwnd, std::uint32_t id);
  bool HasTimer(HWND hwnd, std::uint32_t id) const;

  // Marks the whole window for repainting; the paint comes when the queue
  // is empty, as WM_PAINT.
  void InvalidateRect(HWND hwnd, bool erase);
  bool NeedsPaint(HWND hwnd) const;
  // Called by a WM_PAINT handler: erases the picture to white if asked for,
  // validates the window and hands over the picture to draw on.
  PaintContext BeginPaint(HWND hwnd);

  bool PostMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam);
  LRESULT SendMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam);
  LRESULT DefWindowProc(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam);

  HWND ForegroundWindow() const { return foreground_; }
  // Makes hwnd the foreground window, sending WM_ACTIVATE to the old and
  // the new one. 0 means no foreground window.
  void SetForegroundWindow(HWND hwnd);
  std::uint32_t WindowProcessId(HWND hwnd) const;

  HWND FocusWindow() const { return focus_; }
  // Moves the focus, sending WM_KILLFOCUS to the old window and WM_SETFOCUS
  // to the new one.
  void SetFocus(HWND hwnd);

  // Delivers posted messages and paints without letting time pass.
  void DispatchPending();
  // Lets the given number of milliseconds pass, one at a time: after each,
  // pending messages and paints, then every timer that has fallen due.
  void Advance(std::int64_t milliseconds);
  // The loop's time in milliseconds: the virtual time Advance moves, or a
  // backend's own clock.
  virtual std::int64_t Now() const { return now_; }
  // When the earliest timer falls due, in Now()'s milliseconds; empty when
  // no timer runs.
  std::optional<std::int64_t> NextTimerDue() const;
  // When a loop on a clock of its own should next wake for timers: the
  // earliest tick, or a later one that every tick due before it may wait
  // for. A tick may come late by a quarter of its timer's period, at most
  // one minimum period, to share another timer's wake (as the window system
  // the control was designed against fires every timer on its clock's next
  // beat); never early. So a 50 ms timer falls in step with a 10 ms one
  // after one late tick, and an idle loop wakes once per beat, not twice.
  // Empty when no timer runs.
  std::optional<std::int64_t> NextTimerWake() const;

 protected:
  // For backends that run the loop on a clock of their own: posted
  // messages and paints, then every timer due at Now().
  void DeliverDue();
  // Whether messages or paints wait to be delivered.
  bool HasPendingWork() const;
  // Called after a timer was started or restarted, a message posted or a
  // window invalidated, so that a backend can wake its loop in time.
  virtual void WorkAdded() {}

 private:
  struct Timer {
    std::uint32_t periodMs = 0;
    std::int64_t due = 0;
  };
  struct Window {
    WindowProcedure* procedure = nullptr;
    std::uint32_t processId = 0;
    Rect client;
    Bitmap picture;
    bool invalid = false;
    bool erase = false;
    std::map<std::uint32_t, Timer> timers;
  };
  struct Posted {
    HWND hwnd;
    std::uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
  };

  Window* Find(HWND hwnd);
  const Window* Find(HWND hwnd) const;
  void DeliverTimers();

  ManualClock* clock_;
  std::map<HWND, Window> windows_;
  std::deque<Posted> queue_;
  // The due timers of a round, kept so that a tick allocates nothing.
  std::vector<std::pair<HWND, std::uint32_t>> dueTimers_;
  HWND foreground_ = 0;
  HWND focus_ = 0;
  std::int64_t now_ = 0;
};

}  // namespace platform
