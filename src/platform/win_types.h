// Basic Windows-shaped types and the message and flag values the control
// relies on. The numbers are Windows' own, so texts and tables that print
// them stay true.
#pragma once

#include <cstdint>

namespace platform {

using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR, as GDI packs it

// Window handles are 32-bit values so they pass through an I4 parameter.
using HWND = std::uint32_t;

constexpr BOOL kTrue = 1;
constexpr BOOL kFalse = 0;

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

constexpr COLORREF Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}

// Window messages.
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;

// WM_ACTIVATE's low word.
constexpr std::uint32_t WA_INACTIVE = 0;
constexpr std::uint32_t WA_ACTIVE = 1;
constexpr std::uint32_t WA_CLICKACTIVE = 2;

// Mouse message key-state flags (wParam).
constexpr std::uint32_t MK_LBUTTON = 0x0001;

// DrawText formats.
constexpr std::uint32_t DT_TOP = 0x0000;
constexpr std::uint32_t DT_LEFT = 0x0000;
constexpr std::uint32_t DT_CENTER = 0x0001;
constexpr std::uint32_t DT_RIGHT = 0x0002;
constexpr std::uint32_t DT_VCENTER = 0x0004;
constexpr std::uint32_t DT_BOTTOM = 0x0008;
constexpr std::uint32_t DT_WORDBREAK = 0x0010;
constexpr std::uint32_t DT_SINGLELINE = 0x0020;
constexpr std::uint32_t DT_NOCLIP = 0x0100;
constexpr std::uint32_t DT_CALCRECT = 0x0400;

// GetDeviceCaps index.
constexpr int LOGPIXELSY = 90;

// Message box flags and results.
constexpr std::uint32_t MB_OK = 0x0000;
constexpr std::uint32_t MB_ICONWARNING = 0x0030;
constexpr int IDOK = 1;

// Virtual-key codes that are not their ASCII letter or digit.
constexpr std::uint8_t VK_LBUTTON = 0x01;
constexpr std::uint8_t VK_SHIFT = 0x10;
constexpr std::uint8_t VK_CONTROL = 0x11;
constexpr std::uint8_t VK_MENU = 0x12;  // Alt
constexpr std::uint8_t VK_SPACE = 0x20;

}  // namespace platform
