// The operating-system services a control uses, bundled so that a host or a
// test can hand in its own (a manual clock, scripted keys, recorded message
// boxes, in-process modules). None is owned; all must outlive their users.
#pragma once

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/module_loader.h"
#include "platform/platform_api.h"
#include "platform/window_system.h"

namespace platform {

struct Services {
  Clock* clock = nullptr;
  WindowSystem* windows = nullptr;
  Keyboard* keyboard = nullptr;
  MessageBox* messageBox = nullptr;
  ModuleLoader* modules = nullptr;
};

// The process's own: the system clock, a headless window system, no
// keyboard, message boxes on standard error, shared-object modules.
TOLVEX_PLATFORM_API Services& ProcessServices();

}  // namespace platform
