// The interactive backend of the window system, on SDL2: top-level windows
// are SDL windows, and windows embedded in them (a control's) are drawn in
// their client area. SDL's events become the window messages (close, size,
// paint, keys, left button, mouse moves, focus and activation), timers run
// on a millisecond clock, and the loop sleeps until an event comes or the
// next timer falls due: on X11 in a wait on the display's connection (SDL's
// own wait reads the connection a dozen times each time it wakes, which
// was most of an idle viewer's time), elsewhere in SDL's event wait. Pictures are shown through a
// streaming texture once the message that drew them is done; they stay
// readable through Picture() as in the headless backend.
//
// The foreground window is the top-level window with the keyboard focus;
// its embedded window (the one last clicked, else the first) has the focus.
// Key messages go to the foreground window, so a host sees them before the
// control does, as a message loop with accelerators would.
//
// One per process at a time; everything runs on the thread that opened it.
// A module of its own: programs reach it as a DesktopWindowSystem, whose
// Open loads it; the tests link its code and reach it here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop_window_system.h"
#include "platform/keyboard.h"
#include "platform/window_system.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class SdlWindowSystem final : public DesktopWindowSystem {
 public:
  // Milliseconds from any fixed start; SDL's own clock unless a test gives
  // one.
  using TickSource = std::function<std::int64_t()>;

  // Opens SDL's video on the display the environment names (SDL_VIDEODRIVER
  // chooses the driver, as SDL documents; else X11, or Wayland when
  // WAYLAND_DISPLAY is set, or the console's KMS/DRM). SDL's windowless
  // drivers are used only when SDL_VIDEODRIVER asks for them. Null when no
  // display can be had, with the reason in *error.
  static std::unique_ptr<SdlWindowSystem> Open(std::string* error, TickSource ticks = {});
  ~SdlWindowSystem() override;

  // A resizable top-level window with the given client size and title
  // (Windows-1252), shown at once. 0 when SDL cannot make it, with SDL's
  // reason in lastError().
  HWND CreateTopLevelWindow(WindowProcedure* procedure, const std::string& title, int width, int height) override;
  const std::string& lastError() const override { return lastError_; }
  // Places child, a window of this system that is not top-level, in
  // parent's client area with its top left corner at (x, y). The parent's
  // SDL window shows it and sends it the mouse messages over it and the
  // focus. False when either handle is wrong.
  bool Embed(HWND child, HWND parent, int x = 0, int y = 0) override;
  // Sets a top-level window's title (Windows-1252).
  void SetWindowText(HWND topLevel, const std::string& text) override;
  // The SDL window id of a top-level window, 0 for any other handle: what
  // SDL's events name.
  std::uint32_t SdlWindowId(HWND topLevel) const;
  // Shows a modal message box over the foreground window. False when SDL
  // cannot show one.
  bool ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags) override;

  EventKeyboard& keyboard() override { return keyboard_; }

  void DestroyWindow(HWND hwnd) override;
  void PictureChanged(HWND hwnd) override;
  std::int64_t Now() const override;

  // How long the next turn may sleep in the event wait: 0 while messages or
  // paints are pending, else until the timers' next wake (NextTimerWake);
  // -1 (until an event comes) when no timer runs.
  int WaitTimeout() const;
  // One turn of the loop: waits for an event at most WaitTimeout() ms (and
  // at most maxWaitMs when that is 0 or more), turns every queued SDL event
  // into messages, delivers posted messages, paints and due timers, and
  // shows the pictures that changed.
  void Turn(int maxWaitMs = -1) override;
  // Turns until PostQuitMessage; returns its code.
  int Run() override;
  void PostQuitMessage(int exitCode) override;
  bool QuitPosted() const { return quitPosted_; }
  // Turns of the loop so far.
  long long turns() const { return turns_; }

 private:
  struct Child {
    HWND hwnd;
    int x;
    int y;
  };
  struct TopLevel {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    std::vector<Child> children;
    HWND focusChild = 0;
    bool dirty = true;
  };

  explicit SdlWindowSystem(TickSource ticks);
  void Translate(const SDL_Event& event);
  void TranslateWindowEvent(HWND hwnd, TopLevel& top, const SDL_Event& event);
  void TranslateButton(HWND hwnd, TopLevel& top, std::uint32_t message, int x, int y, std::uint32_t flags);
  HWND FromSdlId(std::uint32_t windowId) const;
  TopLevel* FindTop(HWND hwnd);
  void Show(TopLevel& top, HWND hwnd);
  void ShowChanged();
  void DestroyTop(TopLevel& top);
  // Sleeps at most timeoutMs (-1: without end) until the X connection has
  // something to read; true at once when SDL or Xlib already hold events,
  // and always where SDL's own wait is used. False when the time ran out
  // with nothing come, so that SDL need not look.
  bool WaitForInput(int timeoutMs);
  // Where neither we nor SDL can sleep on the display, looks for events
  // once per shortest timer period: the loop wakes as often as the
  // control's own ticks, and input waits at most that long.
  bool WaitInSteps(int timeoutMs);

  TickSource ticks_;
  // Whether SDL's driver waits for its events itself: elsewhere SDL's
  // wait looks every millisecond (the windowless dummy driver, KMSDRM).
  // X11's is replaced by our own once a window shows the display.
  const bool sdlWaits_;
  // The X display SDL's windows are on, once one is made; null elsewhere.
  void* xDisplay_ = nullptr;
  // Whether this system called into SDL's video since the loop last waited.
  bool calledSdl_ = true;
  EventKeyboard keyboard_;
  std::map<HWND, TopLevel> tops_;
  bool quitPosted_ = false;
  int exitCode_ = 0;
  long long turns_ = 0;
  std::string lastError_;
};

}  // namespace platform
