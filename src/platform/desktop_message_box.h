// Message boxes as real dialogs over the foreground window of a
// DesktopWindowSystem; on standard error when it cannot show one.
#pragma once

#include "platform/desktop_window_system.h"
#include "platform/message_box.h"
#include "platform/platform_api.h"

namespace platform {

class TOLVEX_PLATFORM_API DesktopMessageBox final : public MessageBox {
 public:
  // windows must outlive the box.
  explicit DesktopMessageBox(DesktopWindowSystem& windows) : windows_(windows) {}
  // Waits until the user closes the box; always IDOK, the one button.
  int Show(const std::string& text, const std::string& caption, std::uint32_t flags) override;

 private:
  DesktopWindowSystem& windows_;
  StderrMessageBox fallback_;
};

}  // namespace platform
