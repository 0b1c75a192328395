/*
 * Translates Direct3D colour formats in two ways that have to agree: into the GL triple that
 * describes a texture's memory, and into packed pixel values for fills. FillPixels builds on
 * PackColour, and a format outside the shared list gives false from one and 0 from the other.
 */
#include "d3d9_gl/format_conversion.h"

#include <cstring>

namespace d3d9_gl {

bool ToGlFormat(d3d::Format format, GlFormat* gl) {
  switch (format) {
    case d3d::D3DFMT_A8R8G8B8: *gl = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, true}; return true;
    case d3d::D3DFMT_X8R8G8B8: *gl = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true, true}; return true;
    case d3d::D3DFMT_R5G6B5: *gl = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true}; return true;
    // The REV type with GL_BGRA puts blue in the lowest bits and alpha in the top one, the same
    // layout PackColour writes.
    case d3d::D3DFMT_X1R5G5B5: *gl = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true}; return true;
    case d3d::D3DFMT_A1R5G5B5: *gl = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case d3d::D3DFMT_X4R4G4B4: *gl = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true}; return true;
    case d3d::D3DFMT_A4R4G4B4: *gl = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    default: return false;
  }
}

bool IsColourFormat(d3d::Format format) {
  GlFormat unused;
  return ToGlFormat(format, &unused);
}

bool IsDepthFormat(d3d::Format format) { return format == d3d::D3DFMT_D16 || format == d3d::D3DFMT_D24S8; }

// Channels are cut to their top bits, not rounded. In R5G6B5, 0xFF8040C0 gives 16 << 11, 16 << 5
// and 24, together 0x8218.
std::uint32_t PackColour(d3d::Format format, d3d::Color c) {
  const std::uint32_t a = c >> 24, r = (c >> 16) & 0xFFu, g = (c >> 8) & 0xFFu, b = c & 0xFFu;
  switch (format) {
    case d3d::D3DFMT_A8R8G8B8:
    case d3d::D3DFMT_X8R8G8B8: return c;
    case d3d::D3DFMT_R5G6B5: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case d3d::D3DFMT_X1R5G5B5:
    // One bit of alpha is left: 128 and above store 1, anything lower 0.
    case d3d::D3DFMT_A1R5G5B5: return ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case d3d::D3DFMT_X4R4G4B4:
    case d3d::D3DFMT_A4R4G4B4: return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    default: return 0;
  }
}

std::array<float, 4> UnitComponents(d3d::Color c) {
  const auto unit = [c](int shift) { return static_cast<float>((c >> shift) & 0xFFu) / 255.0f; };
  return {unit(16), unit(8), unit(0), unit(24)};
}

void FillPixels(d3d::Format format, std::uint8_t* bits, std::int32_t pitch, int width, int height,
                d3d::Color colour) {
  const std::uint32_t packed = PackColour(format, colour);
  const std::uint32_t bpp = d3d::BytesPerPixel(format);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * pitch;
    // Copies the low bytes of packed, which come first in little-endian memory; bytes between the
    // row's end and pitch stay untouched.
    for (int x = 0; x < width; ++x) std::memcpy(row + static_cast<std::size_t>(x) * bpp, &packed, bpp);
  }
}

}  // namespace d3d9_gl
