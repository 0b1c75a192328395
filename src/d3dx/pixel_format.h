// Reading and writing single pixels of the colour formats the helpers
// convert between, through a common 0xAARRGGBB value with 8 bits a
// channel. Channels are widened and narrowed with rounding to the nearest
// value, so a value read from a narrow format and written back is unchanged.
#pragma once

#include <cstdint>

#include "d3d/d3d_types.h"

namespace d3dx {

// The layout of one colour format: channel widths and their lowest bits.
struct PixelLayout {
  std::uint32_t bytes = 0;
  std::uint8_t alphaBits = 0, alphaShift = 0;
  std::uint8_t redBits = 0, redShift = 0;
  std::uint8_t greenBits = 0, greenShift = 0;
  std::uint8_t blueBits = 0, blueShift = 0;
  // Bits that hold no channel (the X of X8R8G8B8); written as ones.
  std::uint32_t unusedMask = 0;
};

// The layout of format; bytes 0 for formats these helpers do not handle.
PixelLayout LayoutOf(d3d::Format format);
inline bool IsConvertible(d3d::Format format) { return LayoutOf(format).bytes != 0; }

// A pixel of a format without alpha reads as opaque.
std::uint32_t ReadPixel(const PixelLayout& layout, const std::uint8_t* at);
void WritePixel(const PixelLayout& layout, std::uint8_t* at, std::uint32_t argb);

}  // namespace d3dx
