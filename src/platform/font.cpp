/*
 * Finds a font file through fontconfig, loads and sizes it with FreeType, and measures and draws
 * Windows-1252 text with it. Font::Create picks the file with MatchFace, opens it against the
 * process-wide Library and works out the cell metrics. Font::MeasureWidth and Font::Draw then turn
 * each byte into a code point and fetch its glyph from Face::GlyphFor, which rasterises a
 * character on first use and keeps the result. Both share that cache and its rounded advances, so
 * a measured width agrees with where the drawing pen ends.
 */
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace platform {

namespace {

// An em size, not a cell height: a request of height 0 is scaled as one of -16 would be.
constexpr int kDefaultPixelHeight = 16;

// One FreeType library and fontconfig set-up for the process; created
// before the first font and so torn down after the last static one.
class Library {
 public:
  static Library& Get() {
    static Library library;
    return library;
  }
  FT_Library handle() const { return handle_; }
  bool ok() const { return handle_ != nullptr; }

 private:
  Library() {
    if (FT_Init_FreeType(&handle_) != 0) handle_ = nullptr;
    fontconfig_ = FcInit() == FcTrue;
  }
  ~Library() {
    if (handle_) FT_Done_FreeType(handle_);
    // Frees fontconfig's caches, so leak checkers see a clean exit.
    if (fontconfig_) FcFini();
  }
  bool fontconfig_ = false;
  FT_Library handle_ = nullptr;
};

struct MatchedFile {
  std::string path;
  int index = 0;
};

// fontconfig's choice for the face, weight and slant, with its aliases
// applied ("Arial" is a metric alias of Liberation Sans).
MatchedFile MatchFace(const LogFont& request) {
  MatchedFile matched;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return matched;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
  // fontconfig has its own weight scale, so the 400-is-normal value is converted; the clamp keeps
  // it within the 1 to 1000 that the conversion covers.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
  // aliases first, then defaults for what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return matched;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    // The string belongs to the match pattern, so it is copied before the pattern is destroyed.
    // Without an index in the pattern, face 0 of the file is used.
    matched.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &matched.index);
  }
  FcPatternDestroy(match);
  return matched;
}

}  // namespace

// Owns the FreeType face and the glyphs rendered from it at the one size Create sets. The glyph
// map is mutable because measuring and drawing are const, yet load what they meet for the first
// time.
struct Font::Face {
  struct Glyph {
    int advance = 0;
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // rows top first, `width` values each

    // Unchecked: x must be below width and y below rows.
    std::uint8_t CoverageAt(int x, int y) const {
      return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
  };

  FT_Face face = nullptr;
  mutable std::map<char32_t, Glyph> glyphs;

  ~Face() {
    if (face) FT_Done_Face(face);
  }

  // The returned reference stays valid while more glyphs are added, since a std::map does not move
  // its elements. A character that fails to load is cached as an empty glyph with advance 0, so it
  // draws nothing and is not tried again.
  const Glyph& GlyphFor(char32_t c) const {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    Glyph glyph;
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      // Advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 672 (10.5 pixels)
      // gives 704 >> 6 = 11.
      glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<int>(slot->bitmap.width);
      glyph.rows = static_cast<int>(slot->bitmap.rows);
      glyph.coverage.resize(std::size_t{slot->bitmap.width} * slot->bitmap.rows);
      for (int y = 0; y < glyph.rows; ++y) {
        // FreeType's rows lie pitch bytes apart, which can be more than the width. They are packed
        // tightly here, and copied because the next load reuses the slot.
        const unsigned char* row = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
        std::copy(row, row + glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
      }
    }
    return glyphs.emplace(c, std::move(glyph)).first->second;
  }
};

std::shared_ptr<const Font> Font::Create(const LogFont& request) {
  Library& library = Library::Get();
  if (!library.ok()) return nullptr;
  const MatchedFile matched = MatchFace(request);
  if (matched.path.empty()) return nullptr;

  // Owned from the start, so that each early return below releases the face.
  auto face = std::make_unique<Face>();
  if (FT_New_Face(library.handle(), matched.path.c_str(), matched.index, &face->face) != 0) return nullptr;
  FT_Face ft = face->face;

  // Windows sizes a font by its cell (winAscent + winDescent) when the
  // height is positive and by its em when negative.
  double cellAscent = ft->ascender;
  // FreeType gives the descender as a negative number below the baseline; here both parts count as
  // positive distances.
  double cellDescent = -ft->descender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
      os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    cellAscent = os2->usWinAscent;
    cellDescent = os2->usWinDescent;
  }
  const double unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : cellAscent + cellDescent;
  double emPixels = kDefaultPixelHeight;
  if (request.height < 0) {
    emPixels = -request.height;
  } else if (request.height > 0) {
    // Picks the em whose whole cell has the requested height. With 1000 units per em, ascent 900
    // and descent 300, a height of 24 gives 24 * 1000 / 1200 = 20 pixels.
    emPixels = request.height * unitsPerEm / (cellAscent + cellDescent);
  }
  const auto pixels = static_cast<FT_UInt>(std::max(1L, std::lround(emPixels)));
  if (FT_Set_Pixel_Sizes(ft, 0, pixels) != 0) return nullptr;

  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<Font> font(new Font(request, std::move(face), matched.path));
  const double scale = emPixels / unitsPerEm;
  // Rounded up so the cell holds the full extent; the small subtraction keeps a floating-point
  // excess from adding a pixel. In the example above the scale is 0.02, giving ascent 18 and
  // descent 6.
  font->ascent_ = static_cast<int>(std::ceil(cellAscent * scale - 1e-6));
  font->descent_ = static_cast<int>(std::ceil(cellDescent * scale - 1e-6));
  return font;
}

// Created once, on the first call; if that fails, later calls return the same null pointer.
std::shared_ptr<const Font> Font::Default() {
  static const std::shared_ptr<const Font> font = Create(LogFont{});
  return font;
}

Font::Font(LogFont request, std::unique_ptr<Face> face, std::string file)
    : request_(std::move(request)), face_(std::move(face)), file_(std::move(file)) {}

Font::~Font() = default;

int Font::MeasureWidth(std::string_view text) const {
  int width = 0;
  for (const char c : text) width += face_->GlyphFor(Windows1252ToCodePoint(static_cast<unsigned char>(c))).advance;
  return width;
}

void Font::Draw(Bitmap& target, int x, int y, std::string_view text, std::uint32_t colour, int clipLeft, int clipTop,
                int clipRight, int clipBottom) const {
  // The caller's clip is narrowed to the bitmap, so the pixel access below stays inside it even
  // when the text starts at negative coordinates.
  clipLeft = std::max(clipLeft, 0);
  clipTop = std::max(clipTop, 0);
  clipRight = std::min(clipRight, target.width);
  clipBottom = std::min(clipBottom, target.height);
  // y is the top of the line cell, while glyphs are placed from the baseline.
  const int baseline = y + ascent_;
  int pen = x;
  for (const char c : text) {
    const Face::Glyph& glyph = face_->GlyphFor(Windows1252ToCodePoint(static_cast<unsigned char>(c)));
    const int left = pen + glyph.left;
    const int top = baseline - glyph.top;
    for (int gy = 0; gy < glyph.rows; ++gy) {
      const int py = top + gy;
      if (py < clipTop || py >= clipBottom) continue;
      for (int gx = 0; gx < glyph.width; ++gx) {
        const int px = left + gx;
        if (px < clipLeft || px >= clipRight) continue;
        const unsigned cover = glyph.CoverageAt(gx, gy);
        if (cover == 0) continue;
        std::uint32_t& pixel = target.At(px, py);
        std::uint32_t blended = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const unsigned under = (pixel >> shift) & 0xFFu;
          const unsigned over = (colour >> shift) & 0xFFu;
          // Adding 127 rounds to nearest. Coverage 128 of 200 over 100 gives (25600 + 12700 + 127)
          // / 255 = 150; full coverage gives exactly the text colour.
          const unsigned mixed = (over * cover + under * (255 - cover) + 127) / 255;
          blended |= mixed << shift;
        }
        pixel = blended;
      }
    }
    pen += glyph.advance;
  }
}

}  // namespace platform
