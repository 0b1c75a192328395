// Message boxes as QMessageBox dialogs over the application's active
// window, modal: Qt's event loop runs while one is open, so timers keep
// ticking (a control's tick that is still running skips them).
#pragma once

#include "platform/message_box.h"

namespace platform {

class QtMessageBox final : public MessageBox {
 public:
  // Waits until the user closes the box; always IDOK, the one button. The
  // icon follows the flags' MB_ICON* bits.
  int Show(const std::string& text, const std::string& caption, std::uint32_t flags) override;
};

}  // namespace platform
