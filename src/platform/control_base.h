// The base of an embeddable control: it owns the control's window in a
// WindowSystem and routes that window's messages to virtual handlers, the
// way an ActiveX control base class does. The handlers' defaults pass the
// message to the default window procedure.
//
// Single-threaded: everything runs on the window's thread.
#pragma once

#include <cstdint>

#include "platform/platform_api.h"
#include "platform/services.h"
#include "platform/win_types.h"
#include "platform/window_system.h"

namespace platform {

class DeviceContext;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// What keeps a control alive while it handles a message: its COM object,
// whose last reference a host may drop from a callback the handler makes.
class ControlOwner {
 public:
  virtual void Hold() = 0;
  // May destroy the control.
  virtual void LetGo() = 0;

 protected:
  ~ControlOwner() = default;
};

class TOLVEX_PLATFORM_API ControlBase : public WindowProcedure {
 public:
  // Creates the control's window of the given client size in the services'
  // window system. services' members must outlive the control.
  explicit ControlBase(const Services& services, int width = 0, int height = 0);
  virtual ~ControlBase();
  ControlBase(const ControlBase&) = delete;
  ControlBase& operator=(const ControlBase&) = delete;

  HWND GetSafeHwnd() const { return hwnd_; }
  const Services& services() const { return services_; }

  // Invalidates the whole window; erase clears the background first.
  void InvalidateControl(bool erase);
  std::uint32_t SetTimer(std::uint32_t id, std::uint32_t periodMs);
  bool KillTimer(std::uint32_t id);

  // Routes one message to its handler, held by the owner (when one is set)
  // for the whole of it: a handler that was released meanwhile ends its
  // work, and the control goes when the message is done.
  LRESULT HandleMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // owner must outlive the control's messages, or be reset to null.
  void SetOwner(ControlOwner* owner) { owner_ = owner; }

 protected:
  // Draws the control into dc; bounds are the control's client rectangle.
  virtual void OnDraw(DeviceContext& dc, const Rect& bounds);
  virtual void OnTimer(std::uint32_t id);
  virtual void OnLButtonDown(std::uint32_t flags, Point point);
  virtual void OnLButtonUp(std::uint32_t flags, Point point);
  virtual void OnMouseMove(std::uint32_t flags, Point point);
  virtual void OnActivate(std::uint32_t state, HWND other, bool minimized);
  virtual void OnKillFocus(HWND newFocus);
  virtual void OnSetFocus(HWND oldFocus);

  // The default processing of the message being handled.
  LRESULT Default();

 private:
  struct Current {
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };

  LRESULT RouteMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);

  Services services_;
  HWND hwnd_ = 0;
  Current current_;
  ControlOwner* owner_ = nullptr;
};

// Mouse messages pack the point into lParam: x in the low word, y in the
// high word, both signed.
constexpr LPARAM MakePointParam(std::int32_t x, std::int32_t y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

}  // namespace platform
