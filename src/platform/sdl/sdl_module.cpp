// What the window module exports to DesktopWindowSystem::Open.
#include <memory>
#include <string>

#include "platform/desktop_window_system.h"
#include "platform/sdl/sdl_window_system.h"

extern "C" __attribute__((visibility("default"))) platform::DesktopWindowSystem* TolvexOpenDesktopWindowSystem(
    std::string* error);

extern "C" platform::DesktopWindowSystem* TolvexOpenDesktopWindowSystem(std::string* error) {
  // release() hands ownership to the caller; when Open fails this returns null, with SDL's reason
  // in *error if error was given.
  return platform::SdlWindowSystem::Open(error).release();
}
