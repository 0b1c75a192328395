/*
 * Both boxes return IDOK whatever buttons flags asks for; one prints to standard error, the other
 * keeps copies in the order shown.
 */
#include "platform/message_box.h"

#include <cstdio>

#include "platform/win_types.h"

namespace platform {

int StderrMessageBox::Show(const std::string& text, const std::string& caption, std::uint32_t) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return IDOK;
}

int RecordingMessageBox::Show(const std::string& text, const std::string& caption, std::uint32_t flags) {
  shown_.push_back(Shown{text, caption, flags});
  return IDOK;
}

}  // namespace platform
