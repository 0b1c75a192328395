// Message boxes as real dialogs over the foreground window of an
// SdlWindowSystem; on standard error when SDL cannot show one.
#pragma once

#include "platform/message_box.h"
#include "platform/sdl/sdl_window_system.h"

namespace platform {

class SdlMessageBox final : public MessageBox {
 public:
  // windows must outlive the box.
  explicit SdlMessageBox(SdlWindowSystem& windows) : windows_(windows) {}
  // Waits until the user closes the box; always IDOK, the one button.
  int Show(const std::string& text, const std::string& caption, std::uint32_t flags) override;

 private:
  SdlWindowSystem& windows_;
  StderrMessageBox fallback_;
};

}  // namespace platform
