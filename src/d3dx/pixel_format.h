// Reading and writing single pixels of the colour formats the helpers
// convert between, through a common 0xAARRGGBB value with 8 bits a
// channel. Channels are widened and narrowed with rounding to the nearest
// value, so a value read from a narrow format and written back is unchanged.
//
// These are the definition of every conversion: pixel_rows.h makes the
// same conversions a row at a time with code specialised for each format,
// from these functions with the layout known at compile time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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
constexpr PixelLayout LayoutOf(d3d::Format format) {
  switch (format) {
    case d3d::D3DFMT_A8R8G8B8: return {4, 8, 24, 8, 16, 8, 8, 8, 0, 0};
    case d3d::D3DFMT_X8R8G8B8: return {4, 0, 0, 8, 16, 8, 8, 8, 0, 0xFF000000u};
    case d3d::D3DFMT_R8G8B8: return {3, 0, 0, 8, 16, 8, 8, 8, 0, 0};
    case d3d::D3DFMT_R5G6B5: return {2, 0, 0, 5, 11, 6, 5, 5, 0, 0};
    case d3d::D3DFMT_X1R5G5B5: return {2, 0, 0, 5, 10, 5, 5, 5, 0, 0x8000u};
    case d3d::D3DFMT_A1R5G5B5: return {2, 1, 15, 5, 10, 5, 5, 5, 0, 0};
    case d3d::D3DFMT_A4R4G4B4: return {2, 4, 12, 4, 8, 4, 4, 4, 0, 0};
    case d3d::D3DFMT_X4R4G4B4: return {2, 0, 0, 4, 8, 4, 4, 4, 0, 0xF000u};
    default: return {};
  }
}
constexpr bool IsConvertible(d3d::Format format) { return LayoutOf(format).bytes != 0; }

namespace pixel_detail {

// value (0..2^fromBits-1) scaled to toBits, rounded to the nearest:
// (value * toMax + fromMax / 2) / fromMax. Narrowing divides x < 2^(2n)
// by 2^n - 1 as (x + (x >> n) + 1) >> n, which is exact there and, unlike
// a division, lets whole rows be converted in vector registers.
constexpr std::uint32_t ScaleChannel(std::uint32_t value, std::uint32_t fromBits, std::uint32_t toBits) {
  if (fromBits == toBits) return value;
  const std::uint32_t fromMax = (1u << fromBits) - 1;
  const std::uint32_t toMax = (1u << toBits) - 1;
  const std::uint32_t x = value * toMax + fromMax / 2;
  if (toBits < fromBits) return (x + (x >> fromBits) + 1) >> fromBits;
  return x / fromMax;
}

constexpr std::uint32_t Extract(std::uint32_t raw, std::uint8_t bits, std::uint8_t shift) {
  if (bits == 0) return 255;
  return ScaleChannel((raw >> shift) & ((1u << bits) - 1), bits, 8);
}

constexpr std::uint32_t Insert(std::uint32_t channel, std::uint8_t bits, std::uint8_t shift) {
  if (bits == 0) return 0;
  return ScaleChannel(channel, 8, bits) << shift;
}

// The pixel's bytes as a value, through the width's own integer type
// where there is one, which keeps row loops open to vectorising.
inline std::uint32_t LoadRaw(const std::uint8_t* at, std::uint32_t bytes) {
  if (bytes == 4) {
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
  }
  if (bytes == 2) {
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
  }
  std::uint32_t v = 0;
  std::memcpy(&v, at, bytes);
  return v;
}

inline void StoreRaw(std::uint8_t* at, std::uint32_t bytes, std::uint32_t raw) {
  if (bytes == 2) {
    const auto v = static_cast<std::uint16_t>(raw);
    std::memcpy(at, &v, 2);
    return;
  }
  std::memcpy(at, &raw, bytes);
}

}  // namespace pixel_detail

// Pixels are little-endian values of their bytes, as the machine's own.
static_assert(std::endian::native == std::endian::little);

// A pixel of a format without alpha reads as opaque. Always inlined, so
// that the row loops of pixel_rows.h get code of their format at every
// optimisation level.
[[gnu::always_inline]] inline std::uint32_t ReadPixel(const PixelLayout& layout, const std::uint8_t* at) {
  using namespace pixel_detail;
  const std::uint32_t raw = LoadRaw(at, layout.bytes);
  return Extract(raw, layout.alphaBits, layout.alphaShift) << 24 | Extract(raw, layout.redBits, layout.redShift) << 16 |
         Extract(raw, layout.greenBits, layout.greenShift) << 8 | Extract(raw, layout.blueBits, layout.blueShift);
}

[[gnu::always_inline]] inline void WritePixel(const PixelLayout& layout, std::uint8_t* at, std::uint32_t argb) {
  using namespace pixel_detail;
  const std::uint32_t raw = layout.unusedMask | Insert(argb >> 24, layout.alphaBits, layout.alphaShift) |
                            Insert((argb >> 16) & 0xFFu, layout.redBits, layout.redShift) |
                            Insert((argb >> 8) & 0xFFu, layout.greenBits, layout.greenShift) |
                            Insert(argb & 0xFFu, layout.blueBits, layout.blueShift);
  StoreRaw(at, layout.bytes, raw);
}

}  // namespace d3dx
