#include "platform/window_system.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Every live window of the process, whichever system holds it. Handles are
// even, as Windows' are, and never reused within a run.
struct HandleDirectory {
  std::map<HWND, WindowSystem*> owners;
  HWND next = 0x10010;
};

HandleDirectory& Directory() {
  static HandleDirectory directory;
  return directory;
}

}  // namespace

WindowSystem::WindowSystem(ManualClock* clock) : clock_(clock) {
  // The directory must be built before any system, so that it is destroyed
  // after every one, static systems included, that still unregisters its
  // windows from it at exit.
  Directory();
}

WindowSystem::~WindowSystem() {
  for (const auto& entry : windows_) Directory().owners.erase(entry.first);
}

WindowSystem* WindowSystem::Owner(HWND hwnd) {
  const auto& owners = Directory().owners;
  const auto it = owners.find(hwnd);
  return it == owners.end() ? nullptr : it->second;
}

std::uint32_t WindowSystem::CurrentProcessId() { return static_cast<std::uint32_t>(getpid()); }

HWND WindowSystem::CreateWindow(WindowProcedure* procedure, int width, int height, std::uint32_t processId) {
  HandleDirectory& directory = Directory();
  const HWND hwnd = directory.next;
  directory.next += 2;
  directory.owners[hwnd] = this;
  Window& w = windows_[hwnd];
  w.procedure = procedure;
  w.processId = processId;
  w.client = Rect{0, 0, width, height};
  w.picture = Bitmap(width, height, kWhite);
  w.invalid = true;
  w.erase = true;
  return hwnd;
}

void WindowSystem::DestroyWindow(HWND hwnd) {
  if (windows_.erase(hwnd) == 0) return;
  Directory().owners.erase(hwnd);
  if (foreground_ == hwnd) foreground_ = 0;
  if (focus_ == hwnd) focus_ = 0;
  std::erase_if(queue_, [hwnd](const Posted& p) { return p.hwnd == hwnd; });
}

bool WindowSystem::IsWindow(HWND hwnd) const { return Find(hwnd) != nullptr; }

Rect WindowSystem::ClientRect(HWND hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->client : Rect{};
}

void WindowSystem::Resize(HWND hwnd, int width, int height) {
  Window* w = Find(hwnd);
  if (!w) return;
  w->client = Rect{0, 0, width, height};
  w->picture.Resize(width, height, kWhite);
  InvalidateRect(hwnd, true);
}

Bitmap* WindowSystem::Picture(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? &w->picture : nullptr;
}

const Bitmap* WindowSystem::Picture(HWND hwnd) const {
  const Window* w = Find(hwnd);
  return w ? &w->picture : nullptr;
}

void WindowSystem::PictureChanged(HWND) {}

std::uint32_t WindowSystem::SetTimer(HWND hwnd, std::uint32_t id, std::uint32_t periodMs) {
  Window* w = Find(hwnd);
  if (!w || id == 0) return 0;
  // The window system the control was designed against raises any period
  // below its minimum to 10 ms, so the control's 1 ms frame timer wakes
  // the loop 100 times a second, not 1,000.
  const std::uint32_t period = std::max(periodMs, kMinimumTimerPeriodMs);
  w->timers[id] = Timer{period, Now() + period};
  WorkAdded();
  return id;
}

bool WindowSystem::KillTimer(HWND hwnd, std::uint32_t id) {
  Window* w = Find(hwnd);
  return w && w->timers.erase(id) > 0;
}

bool WindowSystem::HasTimer(HWND hwnd, std::uint32_t id) const {
  const Window* w = Find(hwnd);
  return w && w->timers.count(id) > 0;
}

void WindowSystem::InvalidateRect(HWND hwnd, bool erase) {
  Window* w = Find(hwnd);
  if (!w) return;
  w->invalid = true;
  w->erase = w->erase || erase;
  WorkAdded();
}

bool WindowSystem::NeedsPaint(HWND hwnd) const {
  const Window* w = Find(hwnd);
  return w && w->invalid;
}

PaintContext WindowSystem::BeginPaint(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return {};
  PictureChanged(hwnd);
  PaintContext pc{&w->picture, w->client, w->erase};
  if (w->erase) std::fill(w->picture.pixels.begin(), w->picture.pixels.end(), kWhite);
  w->invalid = false;
  w->erase = false;
  return pc;
}

bool WindowSystem::PostMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!Find(hwnd)) return false;
  queue_.push_back(Posted{hwnd, message, wParam, lParam});
  WorkAdded();
  return true;
}

LRESULT WindowSystem::SendMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (w->procedure) return w->procedure->HandleMessage(hwnd, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT WindowSystem::DefWindowProc(HWND hwnd, std::uint32_t message, WPARAM, LPARAM) {
  // An unhandled paint still validates, or the window would be painted
  // for ever.
  if (message == WM_PAINT) BeginPaint(hwnd);
  return 0;
}

void WindowSystem::SetForegroundWindow(HWND hwnd) {
  if (hwnd != 0 && !Find(hwnd)) return;
  if (hwnd == foreground_) return;
  const HWND old = foreground_;
  foreground_ = hwnd;
  if (old) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(hwnd));
  if (hwnd) SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(old));
}

std::uint32_t WindowSystem::WindowProcessId(HWND hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->processId : 0;
}

void WindowSystem::SetFocus(HWND hwnd) {
  if (hwnd != 0 && !Find(hwnd)) return;
  if (hwnd == focus_) return;
  const HWND old = focus_;
  focus_ = hwnd;
  if (old) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
}

void WindowSystem::DispatchPending() {
  // Posted messages first, then paints, as a Windows queue orders them.
  while (!queue_.empty()) {
    const Posted p = queue_.front();
    queue_.pop_front();
    SendMessage(p.hwnd, p.message, p.wParam, p.lParam);
  }
  std::vector<HWND> toPaint;
  for (const auto& [hwnd, w] : windows_)
    if (w.invalid) toPaint.push_back(hwnd);
  for (HWND hwnd : toPaint)
    if (NeedsPaint(hwnd)) SendMessage(hwnd, WM_PAINT, 0, 0);
}

void WindowSystem::DeliverTimers() {
  // One reading of the time for the whole round, so that a slow tick does
  // not make the ones after it look due twice.
  const std::int64_t now = Now();
  // Collected first: a tick may start, kill or restart timers or destroy
  // windows. The list is borrowed, so a round started from within a tick
  // has a list of its own.
  std::vector<std::pair<HWND, std::uint32_t>> due;
  due.swap(dueTimers_);
  due.clear();
  for (auto& [hwnd, w] : windows_)
    for (auto& [id, t] : w.timers)
      if (t.due <= now) due.emplace_back(hwnd, id);
  for (const auto& [hwnd, id] : due) {
    Window* w = Find(hwnd);
    if (!w) continue;
    auto it = w->timers.find(id);
    if (it == w->timers.end() || it->second.due > now) continue;
    // Late ticks coalesce into one, as WM_TIMER does.
    it->second.due = now + it->second.periodMs;
    SendMessage(hwnd, WM_TIMER, id, 0);
  }
  dueTimers_.swap(due);
}

void WindowSystem::DeliverDue() {
  DispatchPending();
  DeliverTimers();
}

bool WindowSystem::HasPendingWork() const {
  if (!queue_.empty()) return true;
  return std::any_of(windows_.begin(), windows_.end(), [](const auto& entry) { return entry.second.invalid; });
}

std::optional<std::int64_t> WindowSystem::NextTimerDue() const {
  std::optional<std::int64_t> next;
  for (const auto& entry : windows_)
    for (const auto& timer : entry.second.timers)
      if (!next || timer.second.due < *next) next = timer.second.due;
  return next;
}

std::optional<std::int64_t> WindowSystem::NextTimerWake() const {
  // The latest tick that keeps every earlier one within its allowance.
  std::optional<std::int64_t> latest;
  for (const auto& entry : windows_)
    for (const auto& [id, timer] : entry.second.timers) {
      const std::int64_t allowance = std::min(timer.periodMs / 4, kMinimumTimerPeriodMs);
      if (!latest || timer.due + allowance < *latest) latest = timer.due + allowance;
    }
  if (!latest) return std::nullopt;
  std::int64_t wake = *NextTimerDue();
  for (const auto& entry : windows_)
    for (const auto& [id, timer] : entry.second.timers)
      if (timer.due <= *latest) wake = std::max(wake, timer.due);
  return wake;
}

void WindowSystem::Advance(std::int64_t milliseconds) {
  for (std::int64_t i = 0; i < milliseconds; ++i) {
    ++now_;
    if (clock_) clock_->Advance(1);
    DeliverDue();
  }
}

WindowSystem::Window* WindowSystem::Find(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

const WindowSystem::Window* WindowSystem::Find(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

}  // namespace platform
