#include "control/toolbox_bitmaps.h"

#include <array>
#include <string_view>
#include <vector>

namespace control {

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 15;
constexpr int kColours = 16;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kRowBytes = kWidth / 2;  // two pixels a byte: already a multiple of four

// The 16 colours of the standard palette, and the letter each drawing
// below uses for it.
struct Colour {
  char letter;
  std::uint8_t red, green, blue;
};
constexpr std::array<Colour, kColours> kPalette = {{
    {'k', 0, 0, 0},       {'m', 128, 0, 0},     {'g', 0, 128, 0},   {'o', 128, 128, 0},
    {'n', 0, 0, 128},     {'p', 128, 0, 128},   {'t', 0, 128, 128}, {'s', 192, 192, 192},
    {'d', 128, 128, 128}, {'r', 255, 0, 0},     {'G', 0, 255, 0},   {'y', 255, 255, 0},
    {'b', 0, 0, 255},     {'f', 255, 0, 255},   {'c', 0, 255, 255}, {'W', 255, 255, 255},
}};

// The 3D control: a snow-capped ridge under the sky and the sun, a lake in
// the green valley before it. Top row first.
constexpr std::array<std::string_view, kHeight> kTerrain3D = {
    "cccccccccccccccc",
    "cccccccccccyyccc",
    "ccccccWccccyyccc",
    "cccccWWWcccccccc",
    "ccccWWdWWccccWcc",
    "cccWddoddWccWWWc",
    "ccdooooooddWddWW",
    "cdooggoooooodddo",
    "doggGGggoooooooo",
    "gggGGGGggggooogg",
    "ggGGnnnnGGgggggg",
    "gGGnbbbbnGGggGGg",
    "GGGnbbbbnGGGGGGG",
    "GGGGnnnnGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
};

// The raster map control: a map sheet with its grid, a wood, a lake and a
// route across it.
constexpr std::array<std::string_view, kHeight> kRasterMap = {
    "kkkkkkkkkkkkkkkk",
    "kWWWWWyWWWWWWWWk",
    "kWGGWWyWWbbWWWWk",
    "kWGGGWyWbbbbWWWk",
    "kWWGWWyWWbbWWrWk",
    "kyyyyyyyyyyyyryk",
    "kWWWWWyWWWWWrWWk",
    "kWrrWWyWWWWrWWWk",
    "kWWrWWyWWWrWWGWk",
    "kWWWrWyWWrWWGGWk",
    "kyyyyryyryyyyyyk",
    "kWWWWWrrWWWWWWWk",
    "kWGGWWyWWWWWWWWk",
    "kWWWWWyWWWWbbWWk",
    "kkkkkkkkkkkkkkkk",
};

std::uint8_t IndexOf(char letter) {
  for (std::size_t i = 0; i < kPalette.size(); ++i)
    if (kPalette[i].letter == letter) return static_cast<std::uint8_t>(i);
  return 0;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::vector<std::uint8_t> Bitmap(const std::array<std::string_view, kHeight>& drawing) {
  std::vector<std::uint8_t> out;
  // The info header: a bottom-up bitmap, uncompressed, 4 bits a pixel.
  Put32(out, kInfoHeaderBytes);
  Put32(out, kWidth);
  Put32(out, kHeight);
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits a pixel
  Put32(out, 0);  // uncompressed
  Put32(out, static_cast<std::uint32_t>(kRowBytes * kHeight));
  Put32(out, 0);  // no preferred resolution
  Put32(out, 0);
  Put32(out, kColours);
  Put32(out, 0);  // every colour is important
  for (const Colour& c : kPalette) out.insert(out.end(), {c.blue, c.green, c.red, 0});
  for (int row = kHeight - 1; row >= 0; --row) {
    const std::string_view line = drawing[static_cast<std::size_t>(row)];
    for (int x = 0; x < kWidth; x += 2) {
      const auto left = IndexOf(line[static_cast<std::size_t>(x)]);
      const auto right = IndexOf(line[static_cast<std::size_t>(x + 1)]);
      out.push_back(static_cast<std::uint8_t>(left << 4 | right));
    }
  }
  return out;
}

}  // namespace

std::span<const std::uint8_t> ToolboxBitmap(std::uint32_t id) {
  static const std::vector<std::uint8_t> terrain3D = Bitmap(kTerrain3D);
  static const std::vector<std::uint8_t> rasterMap = Bitmap(kRasterMap);
  if (id == kTerrain3DToolboxBitmap) return terrain3D;
  if (id == kRasterMapToolboxBitmap) return rasterMap;
  return {};
}

}  // namespace control
