/*
 * Converts single pixels between their stored bytes and a common 8-bit-per-channel ARGB value.
 * LayoutOf describes a format as channel widths and shifts; ReadPixel gathers the bytes and widens
 * each channel through Extract, and WritePixel narrows them through Insert and stores the bytes.
 * Both directions round in ScaleChannel.
 */
#include "d3dx/pixel_format.h"

namespace d3dx {

PixelLayout LayoutOf(d3d::Format format) {
  switch (format) {
    case d3d::D3DFMT_A8R8G8B8:
      return {4, 8, 24, 8, 16, 8, 8, 8, 0, 0};
    case d3d::D3DFMT_X8R8G8B8:
      return {4, 0, 0, 8, 16, 8, 8, 8, 0, 0xFF000000u};
    case d3d::D3DFMT_R8G8B8:
      return {3, 0, 0, 8, 16, 8, 8, 8, 0, 0};
    case d3d::D3DFMT_R5G6B5:
      return {2, 0, 0, 5, 11, 6, 5, 5, 0, 0};
    case d3d::D3DFMT_X1R5G5B5:
      return {2, 0, 0, 5, 10, 5, 5, 5, 0, 0x8000u};
    case d3d::D3DFMT_A1R5G5B5:
      return {2, 1, 15, 5, 10, 5, 5, 5, 0, 0};
    case d3d::D3DFMT_A4R4G4B4:
      return {2, 4, 12, 4, 8, 4, 4, 4, 0, 0};
    case d3d::D3DFMT_X4R4G4B4:
      return {2, 0, 0, 4, 8, 4, 4, 4, 0, 0xF000u};
    default:
      // With zero bytes and widths, ReadPixel touches no memory and yields 0xFFFFFFFF, and
      // WritePixel stores nothing.
      return {};
  }
}

namespace {

// value (0..2^fromBits-1) scaled to toBits, rounded to the nearest.
std::uint32_t ScaleChannel(std::uint32_t value, std::uint32_t fromBits, std::uint32_t toBits) {
  if (fromBits == toBits) return value;
  const std::uint32_t fromMax = (1u << fromBits) - 1;
  const std::uint32_t toMax = (1u << toBits) - 1;
  // Half the divisor is added so that the division rounds. The 5-bit value 16 widens to (16 * 255
  // + 15) / 31 = 132, and 132 narrows to (132 * 31 + 127) / 255 = 16 again.
  return (value * toMax + fromMax / 2) / fromMax;
}

std::uint32_t Extract(std::uint32_t raw, std::uint8_t bits, std::uint8_t shift) {
  // A missing alpha channel reads as fully opaque.
  if (bits == 0) return 255;
  return ScaleChannel((raw >> shift) & ((1u << bits) - 1), bits, 8);
}

std::uint32_t Insert(std::uint32_t channel, std::uint8_t bits, std::uint8_t shift) {
  if (bits == 0) return 0;
  return ScaleChannel(channel, 8, bits) << shift;
}

}  // namespace

std::uint32_t ReadPixel(const PixelLayout& layout, const std::uint8_t* at) {
  std::uint32_t raw = 0;
  // Assembling byte by byte, lowest first, handles 3-byte pixels and needs no alignment.
  for (std::uint32_t i = 0; i < layout.bytes; ++i) raw |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return Extract(raw, layout.alphaBits, layout.alphaShift) << 24 | Extract(raw, layout.redBits, layout.redShift) << 16 |
         Extract(raw, layout.greenBits, layout.greenShift) << 8 | Extract(raw, layout.blueBits, layout.blueShift);
}

void WritePixel(const PixelLayout& layout, std::uint8_t* at, std::uint32_t argb) {
  // For R5G6B5, 0xFF840000 drops its alpha, red 132 becomes 16 << 11 = 0x8000, and the bytes
  // stored are 00 80.
  const std::uint32_t raw = layout.unusedMask | Insert(argb >> 24, layout.alphaBits, layout.alphaShift) |
                            Insert((argb >> 16) & 0xFFu, layout.redBits, layout.redShift) |
                            Insert((argb >> 8) & 0xFFu, layout.greenBits, layout.greenShift) |
                            Insert(argb & 0xFFu, layout.blueBits, layout.blueShift);
  for (std::uint32_t i = 0; i < layout.bytes; ++i) at[i] = static_cast<std::uint8_t>(raw >> (8 * i));
}

}  // namespace d3dx
