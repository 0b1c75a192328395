// The C functions of tolvex3d/window_loop.h over the process's services.
#include "tolvex3d/window_loop.h"

#include "platform/services.h"

namespace {

constexpr std::int32_t kMaxSide = 8192;

}  // namespace

extern "C" {

// Zero delivers nothing, not even posted messages, since Advance dispatches only after each
// millisecond it steps.
void TolvexPumpMessages(std::uint32_t milliseconds) { platform::ProcessServices().windows->Advance(milliseconds); }

std::int32_t TolvexResizeWindow(std::uint32_t hwnd, std::int32_t width, std::int32_t height) {
  platform::WindowSystem* windows = platform::ProcessServices().windows;
  // Checked here because Resize silently ignores an unknown handle; 8192 is still accepted, 8193
  // is not.
  if (!windows->IsWindow(hwnd) || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return 0;
  windows->Resize(hwnd, width, height);
  return 1;
}

}  // extern "C"
