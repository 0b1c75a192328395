#include "platform/qt/qt_window_system.h"

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/qt/qt_window_widget.h"

namespace platform {

QtWindowSystem::QtWindowSystem(TickSource ticks) : ticks_(std::move(ticks)) {
  // The control's timer runs every 10 ms: a coarse timer would let Qt
  // fire it up to 5 % of its period late.
  wakeUp_.setTimerType(Qt::PreciseTimer);
  wakeUp_.setSingleShot(true);
  QObject::connect(&wakeUp_, &QTimer::timeout, [this] { Turn(); });
}

QtWindowSystem::~QtWindowSystem() {
  // The widgets left stop showing windows that are going.
  for (auto& [hwnd, widget] : widgets_) delete widget.data();
}

QWidget* QtWindowSystem::WidgetOf(HWND hwnd, QWidget* parent) {
  if (!IsWindow(hwnd)) return nullptr;
  QPointer<QtWindowWidget>& widget = widgets_[hwnd];
  if (!widget) widget = new QtWindowWidget(*this, hwnd, parent);
  return widget.data();
}

void QtWindowSystem::DestroyWindow(HWND hwnd) {
  const auto it = widgets_.find(hwnd);
  if (it != widgets_.end()) {
    delete it->second.data();
    widgets_.erase(it);
  }
  WindowSystem::DestroyWindow(hwnd);
}

void QtWindowSystem::PictureChanged(HWND hwnd) {
  // Qt paints once the event loop runs again, after the message that drew
  // the picture is done, so a half-drawn picture is never shown; its
  // backing store then shows the whole of it at once.
  const auto it = widgets_.find(hwnd);
  if (it != widgets_.end() && it->second) it->second->update();
}

std::int64_t QtWindowSystem::Now() const {
  if (ticks_) return ticks_();
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

int QtWindowSystem::WaitTimeout() const {
  if (HasPendingWork()) return 0;
  const std::optional<std::int64_t> due = NextTimerWake();
  if (!due) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(*due - Now(), 0, INT_MAX));
}

void QtWindowSystem::Turn() {
  ++turns_;
  DeliverDue();
  Arm();
}

void QtWindowSystem::WorkAdded() { Arm(); }

void QtWindowSystem::Arm() {
  const int timeout = WaitTimeout();
  if (timeout < 0) {
    wakeUp_.stop();
  } else {
    wakeUp_.start(timeout);
  }
}

}  // namespace platform
