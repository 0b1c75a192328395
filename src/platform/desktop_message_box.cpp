/*
 * Tries a dialog first and writes to standard error if that fails, returning IDOK either way.
 */
#include "platform/desktop_message_box.h"

#include "platform/win_types.h"

namespace platform {

int DesktopMessageBox::Show(const std::string& text, const std::string& caption, std::uint32_t flags) {
  if (!windows_.ShowMessageBox(text, caption, flags)) fallback_.Show(text, caption, flags);
  return IDOK;
}

}  // namespace platform
