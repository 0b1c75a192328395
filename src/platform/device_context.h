// GDI-like device contexts over 32-bit bitmaps: what the control draws its
// messages with, what the host draws map tiles into, and what surfaces hand
// out from GetDC. Text goes through the FreeType text engine (font.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/platform_api.h"
#include "platform/win_types.h"

namespace platform {

struct Brush {
  COLORREF colour = 0;
};

// Stock object indices, as GetStockObject numbers them.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;

// The stock brush of the given index; an unknown index gives black.
TOLVEX_PLATFORM_API Brush GetStockBrush(int index);

// Background modes for text.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// The screen's dots per inch, as LOGPIXELSY reports it.
constexpr int kScreenDpi = 96;

class TOLVEX_PLATFORM_API DeviceContext {
 public:
  // Draws into target, which must outlive the context. The initial state is
  // GDI's: black text on an opaque white background in the default font.
  explicit DeviceContext(Bitmap& target);

  Bitmap& bitmap() { return *target_; }
  const Bitmap& bitmap() const { return *target_; }
  int width() const { return target_->width; }
  int height() const { return target_->height; }

  // Fills rect, clipped to the bitmap, with the brush's colour.
  void FillRect(const Rect& rect, Brush brush);

  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return textColour_; }
  COLORREF SetBkColor(COLORREF colour);
  int SetBkMode(int mode);

  // Selects font (nullptr selects the default font) and returns the font
  // selected before. The default font is loaded when first used, so that a
  // context nobody writes with loads none.
  std::shared_ptr<const Font> SelectFont(std::shared_ptr<const Font> font);
  const std::shared_ptr<const Font>& CurrentFont() const;

  // Draws count bytes of Windows-1252 text (count -1: up to the terminating
  // 0) into rect with the DT_* format. With DT_CALCRECT nothing is drawn and
  // rect's right and bottom are set to the text's extent. Returns the height
  // of the text drawn or measured, 0 on failure. A context that draws texts
  // again and again allocates nothing for short single lines.
  int DrawText(const char* text, int count, Rect* rect, std::uint32_t format);

  // LOGPIXELSX/LOGPIXELSY give the screen DPI; other indices give 0.
  int GetDeviceCaps(int index) const;

  // COLORREF (0x00BBGGRR) pixel access; reads outside give CLR_INVALID.
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF colour);

 private:
  // Fills lines_ with the text's lines (paragraphs broken to width with
  // DT_WORDBREAK, one line with DT_SINGLELINE).
  void LayOut(std::string_view text, int width, std::uint32_t format);
  // Adds the lines of one paragraph broken at spaces so that each fits
  // width.
  void BreakWords(std::string_view paragraph, int width);

  Bitmap* target_;
  COLORREF textColour_ = 0;
  COLORREF bkColour_ = 0xFFFFFFu;
  int bkMode_ = OPAQUE;
  mutable std::shared_ptr<const Font> font_;  // null: the default, not loaded yet
  // A text's lines, kept between texts: each a piece of the text, or of
  // the single line its line breaks were taken out of.
  struct Line {
    std::string_view text;
    int width = 0;
  };
  std::vector<Line> lines_;
  std::string singleLine_;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr int LOGPIXELSX = 88;

// Converts between a bitmap's 0xAARRGGBB pixels and GDI's 0x00BBGGRR.
constexpr COLORREF ColorRefFromPixel(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}
constexpr std::uint32_t PixelFromColorRef(COLORREF colour) {
  return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

}  // namespace platform
