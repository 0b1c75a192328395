// The window system of a program's own windows on the user's display: what
// a host that opens top-level windows (tolvex3d view) uses of the
// interactive backend, beside what every window system does.
//
// The backend (platform/sdl, on SDL2 and Xlib) lives in a module of its own,
// libtolvex-platform-sdl.so beside the platform library, loaded by Open the
// first time a program opens a display: every program or command that
// never does starts without SDL, Xlib and what they bring (46 libraries,
// 3 to 5 MB resident). A program that links the backend's code itself (the
// tests) is given that copy instead, so that a process holds it once. The
// module stays loaded for the process.
//
// One per process at a time; everything runs on the thread that opened it,
// as for the backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/keyboard.h"
#include "platform/platform_api.h"
#include "platform/window_system.h"

namespace platform {

class TOLVEX_PLATFORM_API DesktopWindowSystem : public WindowSystem {
 public:
  ~DesktopWindowSystem() override;

  // Opens the display the environment names, as SdlWindowSystem::Open
  // does, on the real clock. Null when no display can be had, with the
  // reason in *error. Throws std::runtime_error saying why when the
  // backend's module cannot be loaded (a broken installation).
  static std::unique_ptr<DesktopWindowSystem> Open(std::string* error);

  // A resizable top-level window with the given client size and title
  // (Windows-1252), shown at once. 0 when it cannot be made, with the
  // reason in lastError().
  virtual HWND CreateTopLevelWindow(WindowProcedure* procedure, const std::string& title, int width,
                                    int height) = 0;
  virtual const std::string& lastError() const = 0;
  // Places child, a window of this system that is not top-level, in
  // parent's client area with its top left corner at (x, y). False when
  // either handle is wrong.
  virtual bool Embed(HWND child, HWND parent, int x = 0, int y = 0) = 0;
  // Sets a top-level window's title (Windows-1252).
  virtual void SetWindowText(HWND topLevel, const std::string& text) = 0;
  // Shows a modal message box over the foreground window. False when none
  // can be shown.
  virtual bool ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags) = 0;
  // The key state as the display's key events left it.
  virtual EventKeyboard& keyboard() = 0;

  // One turn of the loop: waits for input or the next timer, at most
  // maxWaitMs when that is 0 or more, and delivers what came and fell due.
  virtual void Turn(int maxWaitMs = -1) = 0;
  // Turns until PostQuitMessage; returns its code.
  virtual int Run() = 0;
  virtual void PostQuitMessage(int exitCode) = 0;

 protected:
  DesktopWindowSystem() = default;
};

// The module's file name and its one export (C linkage), of the type below:
// a new window system as SdlWindowSystem::Open makes it, the caller's to
// delete; null with the reason in *error.
inline constexpr const char* kDesktopModuleName = "libtolvex-platform-sdl.so";
inline constexpr const char* kDesktopModuleExport = "TolvexOpenDesktopWindowSystem";
using OpenDesktopFunction = DesktopWindowSystem* (*)(std::string* error);

}  // namespace platform
