/*
 * Draws rectangles, pixels and text into a bitmap that it does not own. DrawText makes sure there
 * is a font, has LayOut split the text into lines_, then either measures those lines or paints
 * them from top to bottom. LayOut and BreakWords use font_ directly, so CurrentFont must have run
 * before them. The lines refer to the caller's text or to singleLine_ and serve only the call that
 * laid them out.
 */
#include "platform/device_context.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Rectangles that do not meet give an inverted result, such as left 20 and right 10, over which
// the pixel loops run zero times.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

// A word wider than the width stays whole on its own line, as DrawText
// leaves it. Each line is the paragraph's own text from its first word to
// its last.
void DeviceContext::BreakWords(std::string_view paragraph, int width) {
  const Font& font = *font_;
  std::size_t lineStart = 0, lineEnd = 0;
  std::size_t pos = 0;
  bool any = false;
  while (pos <= paragraph.size()) {
    std::size_t end = paragraph.find(' ', pos);
    if (end == std::string_view::npos) end = paragraph.size();
    // Measures the line as it would be with the next word, spaces included. At one unit per
    // character and width 7, "aaa bbb cc" keeps "aaa bbb" (7), breaks before "cc" (10) and drops
    // the space between. The flag any lets the first word through at any width.
    if (any && font.MeasureWidth(paragraph.substr(lineStart, end - lineStart)) > width) {
      const std::string_view line = paragraph.substr(lineStart, lineEnd - lineStart);
      lines_.push_back(Line{line, font.MeasureWidth(line)});
      lineStart = pos;
    }
    lineEnd = end;
    any = true;
    pos = end + 1;
  }
  // The loop stores a line only when a later word overflows it, so the last one is stored here. An
  // empty paragraph thus still gives one empty line, which keeps blank lines in the height.
  const std::string_view line = paragraph.substr(lineStart, lineEnd - lineStart);
  lines_.push_back(Line{line, font.MeasureWidth(line)});
}

void DeviceContext::LayOut(std::string_view text, int width, std::uint32_t format) {
  const Font& font = *font_;
  lines_.clear();
  if (format & DT_SINGLELINE) {
    // Line breaks are removed, not turned into spaces: "a\r\nb" becomes "ab". The result needs a
    // member to live in, because the line refers to it after this method returns.
    singleLine_.clear();
    for (const char c : text)
      if (c != '\r' && c != '\n') singleLine_ += c;
    lines_.push_back(Line{singleLine_, font.MeasureWidth(singleLine_)});
    return;
  }
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    const std::string_view paragraph = text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
    if (format & DT_WORDBREAK) {
      BreakWords(paragraph, width);
    } else {
      lines_.push_back(Line{paragraph, font.MeasureWidth(paragraph)});
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
    // CR LF counts as one break, a lone CR or LF as one each: "a\r\n\nb" gives "a", an empty line
    // and "b". A break at the very end adds an empty last line.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

Brush GetStockBrush(int index) {
  switch (index) {
    case WHITE_BRUSH:
      return Brush{Rgb(255, 255, 255)};
    case LTGRAY_BRUSH:
      return Brush{Rgb(192, 192, 192)};
    case GRAY_BRUSH:
      return Brush{Rgb(128, 128, 128)};
    case DKGRAY_BRUSH:
      return Brush{Rgb(64, 64, 64)};
    default:
      return Brush{Rgb(0, 0, 0)};
  }
}

DeviceContext::DeviceContext(Bitmap& target) : target_(&target) {}

const std::shared_ptr<const Font>& DeviceContext::CurrentFont() const {
  // The default font is fetched on first use, so a context that draws no text never asks for it
  // here.
  if (!font_) font_ = Font::Default();
  return font_;
}

void DeviceContext::FillRect(const Rect& rect, Brush brush) {
  const Rect r = Intersect(rect, Rect{0, 0, target_->width, target_->height});
  const std::uint32_t pixel = PixelFromColorRef(brush.colour);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) target_->At(x, y) = pixel;
}

COLORREF DeviceContext::SetTextColor(COLORREF colour) { return std::exchange(textColour_, colour); }
COLORREF DeviceContext::SetBkColor(COLORREF colour) { return std::exchange(bkColour_, colour); }
int DeviceContext::SetBkMode(int mode) { return std::exchange(bkMode_, mode); }

std::shared_ptr<const Font> DeviceContext::SelectFont(std::shared_ptr<const Font> font) {
  if (!font) font = Font::Default();
  // CurrentFont returns a reference to font_ itself, so the old font must be copied before the
  // assignment, or the caller would get the new one back.
  std::shared_ptr<const Font> before = CurrentFont();
  font_ = std::move(font);
  return before;
}

int DeviceContext::DrawText(const char* text, int count, Rect* rect, std::uint32_t format) {
  if (!text || !rect || !CurrentFont()) return 0;
  // A negative count means the text ends at its null character; otherwise count is taken as it is,
  // without looking for one.
  const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  LayOut(std::string_view(text, length), rect->Width(), format);
  const std::vector<Line>& lines = lines_;
  const int lineHeight = font_->lineHeight();
  const int textHeight = lineHeight * static_cast<int>(lines.size());

  // Measuring draws nothing. The lines were broken at the incoming width; then right and bottom
  // move to fit them while left and top stay.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int y = rect->top;
  // Vertical alignment applies to single-line text only. With top 10, bottom 40 and a line height
  // of 16, centring starts at 10 + (30 - 16) / 2 = 17.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      y = rect->top + (rect->Height() - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      y = rect->bottom - lineHeight;
    }
  }
  const Rect clip = (format & DT_NOCLIP) ? Rect{0, 0, target_->width, target_->height}
                                         : Intersect(*rect, Rect{0, 0, target_->width, target_->height});
  const std::uint32_t colour = PixelFromColorRef(textColour_) & 0x00FFFFFFu;
  for (const Line& line : lines) {
    int x = rect->left;
    if (format & DT_CENTER) {
      x = (rect->left + rect->right - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - line.width;
    }
    // The background covers just the width of each line's text, not the whole rectangle, and must
    // be filled before the glyphs are drawn over it.
    if (bkMode_ == OPAQUE) {
      const Rect cell = Intersect(Rect{x, y, x + line.width, y + lineHeight}, clip);
      FillRect(cell, Brush{bkColour_});
    }
    font_->Draw(*target_, x, y, line.text, colour, clip.left, clip.top, clip.right, clip.bottom);
    y += lineHeight;
  }
  return textHeight;
}

int DeviceContext::GetDeviceCaps(int index) const {
  return index == LOGPIXELSX || index == LOGPIXELSY ? kScreenDpi : 0;
}

COLORREF DeviceContext::GetPixel(int x, int y) const {
  // The check comes first because Bitmap::At requires a point inside the picture.
  return target_->Contains(x, y) ? ColorRefFromPixel(target_->At(x, y)) : CLR_INVALID;
}

void DeviceContext::SetPixel(int x, int y, COLORREF colour) {
  if (target_->Contains(x, y)) target_->At(x, y) = PixelFromColorRef(colour);
}

}  // namespace platform
