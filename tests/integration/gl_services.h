// The services a control on the real OpenGL module runs on in these tests:
// "D3D9.DLL" through the shared-object loader, as a host process loads it,
// and a headless window system on a manual clock that the test advances.
#pragma once

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/module_loader.h"
#include "platform/services.h"
#include "platform/window_system.h"

namespace integration {

struct GlServices {
  platform::ManualClock clock{platform::SystemTime{12, 0, 0, 0}};
  platform::WindowSystem windows{&clock};
  platform::NoKeyboard keyboard;
  platform::RecordingMessageBox messageBox;
  platform::SharedObjectLoader modules;
  platform::Services services{&clock, &windows, &keyboard, &messageBox, &modules};
};

}  // namespace integration
