/*
 * Ties a control to its window: requests go out to the window system, and messages come in to
 * virtual handlers. HandleMessage holds the owner, if any, around RouteMessage, which records the
 * message and picks the handler. Apart from OnDraw, the base handlers call Default, which passes
 * on the recorded message, so Default belongs inside the handling of a message.
 */
#include "platform/control_base.h"

#include "platform/device_context.h"

namespace platform {

namespace {

// The casts to 16 bits restore the sign, so a point left of or above the client area stays
// negative: a low word of 0xFFFB gives x = -5.
Point PointFromParam(LPARAM lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  return Point{static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

}  // namespace

ControlBase::ControlBase(const Services& services, int width, int height) : services_(services) {
  hwnd_ = services_.windows->CreateWindow(this, width, height);
}

ControlBase::~ControlBase() { services_.windows->DestroyWindow(hwnd_); }

void ControlBase::InvalidateControl(bool erase) { services_.windows->InvalidateRect(hwnd_, erase); }

std::uint32_t ControlBase::SetTimer(std::uint32_t id, std::uint32_t periodMs) {
  return services_.windows->SetTimer(hwnd_, id, periodMs);
}

bool ControlBase::KillTimer(std::uint32_t id) { return services_.windows->KillTimer(hwnd_, id); }

LRESULT ControlBase::HandleMessage(HWND, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A local copy makes Hold and LetGo reach the same object even if the handler calls SetOwner.
  ControlOwner* const owner = owner_;
  if (!owner) return RouteMessage(message, wParam, lParam);
  owner->Hold();
  const LRESULT result = RouteMessage(message, wParam, lParam);
  // Nothing of the control may be touched after this.
  owner->LetGo();
  return result;
}

LRESULT ControlBase::RouteMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A handler can cause another message to be routed before it returns. Restoring the outer one
  // afterwards lets its Default still pass the right parameters.
  const Current saved = current_;
  current_ = Current{message, wParam, lParam};
  LRESULT result = 0;
  switch (message) {
    case WM_PAINT: {
      PaintContext pc = services_.windows->BeginPaint(hwnd_);
      if (pc.picture) {
        DeviceContext dc(*pc.picture);
        OnDraw(dc, pc.bounds);
      }
      break;
    }
    case WM_TIMER:
      OnTimer(static_cast<std::uint32_t>(wParam));
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<std::uint32_t>(wParam), PointFromParam(lParam));
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<std::uint32_t>(wParam), PointFromParam(lParam));
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<std::uint32_t>(wParam), PointFromParam(lParam));
      break;
    case WM_ACTIVATE:
      // The low word is the state, the high word the minimized flag: 0x00010002 gives state 2,
      // minimized.
      OnActivate(static_cast<std::uint32_t>(wParam & 0xFFFF), static_cast<HWND>(lParam), ((wParam >> 16) & 0xFFFF) != 0);
      break;
    case WM_KILLFOCUS:
      OnKillFocus(static_cast<HWND>(wParam));
      break;
    case WM_SETFOCUS:
      OnSetFocus(static_cast<HWND>(wParam));
      break;
    default:
      // Only messages without a handler return the default procedure's result; the handled ones
      // return 0, even when their handler calls Default.
      result = Default();
      break;
  }
  current_ = saved;
  return result;
}

void ControlBase::OnDraw(DeviceContext&, const Rect&) {}
void ControlBase::OnTimer(std::uint32_t) { Default(); }
void ControlBase::OnLButtonDown(std::uint32_t, Point) { Default(); }
void ControlBase::OnLButtonUp(std::uint32_t, Point) { Default(); }
void ControlBase::OnMouseMove(std::uint32_t, Point) { Default(); }
void ControlBase::OnActivate(std::uint32_t, HWND, bool) { Default(); }
void ControlBase::OnKillFocus(HWND) { Default(); }
void ControlBase::OnSetFocus(HWND) { Default(); }

LRESULT ControlBase::Default() {
  return services_.windows->DefWindowProc(hwnd_, current_.message, current_.wParam, current_.lParam);
}

}  // namespace platform
