/*
 * Builds the process's default services once, on the first call, and hands every caller the same
 * bundle.
 */
#include "platform/services.h"

namespace platform {

Services& ProcessServices() {
  static SystemClock clock;
  static WindowSystem windows;
  static NoKeyboard keyboard;
  static StderrMessageBox messageBox;
  static SharedObjectLoader modules;
  static Services services{&clock, &windows, &keyboard, &messageBox, &modules};
  return services;
}

}  // namespace platform
