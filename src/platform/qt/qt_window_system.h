// The backend of the window system inside a Qt application: each window a
// host asks to see (a control's) is shown by a QWidget that the host puts
// in its own widget tree, in any layout. The widget's events become the
// window's messages (size, left button, mouse moves, focus and
// activation), its key events the key state, and the window's picture is
// painted in it whole once a paint or a present has changed it. Timers run
// on the window system's rules (a period of at least 10 ms, late ticks
// coalescing into one), woken by one precise Qt timer that is armed for the
// next due tick, so an idle application sleeps in Qt's event loop.
//
// The foreground window is the window whose widget is in the active
// top-level window; the window whose widget has Qt's keyboard focus has
// the focus, and only it hears the keys: the key state is released when it
// loses the focus, so keys fly the view only while it has the focus. Key
// events are left to propagate, so the host's widgets see them too.
//
// A QApplication must exist for as long as the system; everything runs on
// its thread. Several systems may live side by side.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QPointer>
#include <QTimer>

#include "platform/keyboard.h"
#include "platform/window_system.h"

class QWidget;

namespace platform {

class QtWindowWidget;

class QtWindowSystem final : public WindowSystem {
 public:
  // Milliseconds from any fixed start: a monotonic clock unless a test
  // gives one (and then turns the loop itself, as the wake-up's time is
  // the real clock's).
  using TickSource = std::function<std::int64_t()>;

  explicit QtWindowSystem(TickSource ticks = {});
  ~QtWindowSystem() override;

  // The widget that shows hwnd, a window of this system, made at the
  // window's size under parent the first time it is asked for; later calls
  // return the same one. Qt's tree owns it: it goes with its parent (the
  // window then stays, unseen) or with the window. Null for an unknown
  // handle.
  QWidget* WidgetOf(HWND hwnd, QWidget* parent = nullptr);

  EventKeyboard& keyboard() { return keyboard_; }

  void DestroyWindow(HWND hwnd) override;
  void PictureChanged(HWND hwnd) override;
  std::int64_t Now() const override;

  // How long until there is work: 0 while messages or paints are pending,
  // else until the timers' next wake (NextTimerWake); -1 when no timer
  // runs.
  int WaitTimeout() const;
  // Delivers what is due now (posted messages, paints, due timers), then
  // arms the wake-up for what comes next. Qt's event loop calls it when
  // the wake-up fires.
  void Turn();
  // Turns of the loop so far.
  long long turns() const { return turns_; }

 protected:
  void WorkAdded() override;

 private:
  void Arm();

  TickSource ticks_;
  EventKeyboard keyboard_;
  std::map<HWND, QPointer<QtWindowWidget>> widgets_;
  QTimer wakeUp_;
  long long turns_ = 0;
};

}  // namespace platform
