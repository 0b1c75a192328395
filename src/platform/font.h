// The text engine: faces found through fontconfig, drawn with FreeType.
// Narrow texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/platform_api.h"
#include "platform/windows1252.h"

namespace platform {

// What CreateFont takes that matters here. height < 0 is the character
// height in pixels (the em size), height > 0 the cell height (ascent plus
// descent), 0 a default of 16 pixels. weight is 100..900, 400 normal.
struct LogFont {
  int height = 0;
  int weight = 400;
  bool italic = false;
  std::string face = "Arial";
};

constexpr int FW_NORMAL = 400;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;

class TOLVEX_PLATFORM_API Font {
 public:
  // Finds the face that best matches the request (fontconfig's substitution, so
  // "Arial" gives Liberation Sans) at the requested size. Returns nullptr when
  // no face can be loaded at all.
  static std::shared_ptr<const Font> Create(const LogFont& request);
  // The font a new device context starts with.
  static std::shared_ptr<const Font> Default();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // What was asked for, before fontconfig substituted a face.
  const LogFont& request() const { return request_; }
  // The file fontconfig chose, for diagnostics.
  const std::string& file() const { return file_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int lineHeight() const { return ascent_ + descent_; }

  // Advance width in pixels of Windows-1252 text on one line.
  int MeasureWidth(std::string_view text) const;
  // Draws text with its top-left corner of the line cell at (x, y), blending
  // colour (0x00RRGGBB as a bitmap pixel) by glyph coverage; clip bounds the
  // pixels touched (left, top, right, bottom, right and bottom exclusive).
  void Draw(Bitmap& target, int x, int y, std::string_view text, std::uint32_t colour, int clipLeft, int clipTop,
            int clipRight, int clipBottom) const;

 private:
  struct Face;
  Font(LogFont request, std::unique_ptr<Face> face, std::string file);

  LogFont request_;
  std::unique_ptr<Face> face_;
  std::string file_;
  int ascent_ = 0;
  int descent_ = 0;
};

}  // namespace platform
