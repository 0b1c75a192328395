/*
 * Gives C callers the size, layout and pixel memory of a device context, and a clipped block copy
 * into it. A null context yields 0 or a null pointer, except for the format, which is the same for
 * every context.
 */
#include "platform/dc_api.h"

#include <algorithm>

#include "platform/device_context.h"

using platform::FromTolvexDC;

extern "C" {

std::int32_t TolvexDcWidth(const TolvexDC* dc) { return dc ? FromTolvexDC(dc)->width() : 0; }
std::int32_t TolvexDcHeight(const TolvexDC* dc) { return dc ? FromTolvexDC(dc)->height() : 0; }
std::int32_t TolvexDcFormat(const TolvexDC*) { return TOLVEX_DC_FORMAT_X8R8G8B8; }
std::int32_t TolvexDcStride(const TolvexDC* dc) {
  return dc ? FromTolvexDC(dc)->width() * static_cast<std::int32_t>(sizeof(std::uint32_t)) : 0;
}

// The pointer leads into the bitmap's own vector, so it holds only until that vector is
// reallocated.
std::uint32_t* TolvexDcPixels(TolvexDC* dc) {
  if (!dc) return nullptr;
  platform::Bitmap& bitmap = FromTolvexDC(dc)->bitmap();
  return bitmap.pixels.empty() ? nullptr : bitmap.pixels.data();
}

// Returns the number of pixels written after clipping: a 4 x 2 block at (-1, 0) on a 10 x 10
// bitmap fills columns 0 to 2 of two rows and returns 6.
std::int32_t TolvexDcBlit(TolvexDC* dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          const std::uint32_t* pixels, std::int32_t strideBytes) {
  // 64-bit sums: a host may place a block anywhere in the 32-bit range.
  if (!dc || !pixels || width <= 0 || height <= 0 || strideBytes < std::int64_t{width} * 4 || strideBytes % 4 != 0)
    return 0;
  platform::Bitmap& bitmap = FromTolvexDC(dc)->bitmap();
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, bitmap.width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, bitmap.height);
  std::int32_t written = 0;
  const std::int64_t rowPixels = strideBytes / 4;
  for (std::int64_t row = top; row < bottom; ++row) {
    const std::uint32_t* source = pixels + (row - y) * rowPixels;
    for (std::int64_t column = left; column < right; ++column) {
      // Subtracting x skips the source columns clipped on the left; the alpha byte is forced to
      // opaque.
      bitmap.pixels[static_cast<std::size_t>(row * bitmap.width + column)] = source[column - x] | 0xFF000000u;
      ++written;
    }
  }
  return written;
}
}
