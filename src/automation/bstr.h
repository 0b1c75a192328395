// BSTR texts and their conversion to and from the narrow texts the control
// works in (Windows-1252) and the UTF-8 a Linux host prints.
//
// The allocation functions (SysAllocString and the others) are declared in
// tolvex3d/automation.h and defined in bstr.cpp.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "automation/automation_api.h"
#include "tolvex3d/automation.h"

namespace automation {

// Owns one BSTR and frees it.
class TOLVEX_AUTOMATION_API Bstr {
 public:
  Bstr() = default;
  explicit Bstr(BSTR owned) : text_(owned) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  Bstr& operator=(Bstr&& other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return text_; }
  // For functions that hand out a BSTR: frees the current one first.
  BSTR* out() {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
  }
  BSTR release() { return std::exchange(text_, nullptr); }

 private:
  BSTR text_ = nullptr;
};

// The characters of a BSTR (its full length, NULs included); empty for
// null.
TOLVEX_AUTOMATION_API std::u16string_view BstrView(BSTR text);

// A new BSTR from Windows-1252 bytes; null only when memory runs out.
TOLVEX_AUTOMATION_API BSTR BstrFromWindows1252(std::string_view text);
// Windows-1252 bytes from UTF-16: every character outside the code page,
// and every unpaired surrogate, becomes one '?'.
TOLVEX_AUTOMATION_API std::string Windows1252FromUtf16(std::u16string_view text);

// The same with UTF-8 on the narrow side (null only when memory runs out).
// Malformed UTF-8 bytes read as U+FFFD; unpaired surrogates write as
// U+FFFD.
TOLVEX_AUTOMATION_API BSTR BstrFromUtf8(std::string_view text);
TOLVEX_AUTOMATION_API std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace automation
