// Modal message boxes. Headless, the text goes to standard error and the box
// answers OK at once; tests record what was shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_api.h"

namespace platform {

class TOLVEX_PLATFORM_API MessageBox {
 public:
  virtual ~MessageBox() = default;
  // text and caption are Windows-1252; returns the button chosen (IDOK).
  virtual int Show(const std::string& text, const std::string& caption, std::uint32_t flags) = 0;
};

class TOLVEX_PLATFORM_API StderrMessageBox final : public MessageBox {
 public:
  int Show(const std::string& text, const std::string& caption, std::uint32_t flags) override;
};

class TOLVEX_PLATFORM_API RecordingMessageBox final : public MessageBox {
 public:
  struct Shown {
    std::string text;
    std::string caption;
    std::uint32_t flags;
  };
  int Show(const std::string& text, const std::string& caption, std::uint32_t flags) override;
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  std::vector<Shown> shown_;
};

}  // namespace platform
