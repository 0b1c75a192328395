/*
 * Copies a rectangle of one surface into another by one of two routes. Two different surfaces with
 * equal-sized rectangles and no colour key are copied row by row while both are locked. Other
 * copies, and a direct one whose destination reported itself busy, go through a 32-bit bitmap that
 * is read, keyed, resampled and then written, with one lock held at a time.
 */
#include "d3dx/surface_copy.h"

#include <algorithm>

#include "d3dx/surface_pixels.h"

namespace d3dx {

namespace {

// Takes the source pixel under the centre of the destination pixel, (destIndex + 1/2) * srcSize /
// destSize, doubled to stay in integers. Shrinking 4 pixels to 2 picks 1*4/4 = 1 and 3*4/4 = 3.
std::uint32_t NearestSource(int destIndex, int destSize, int srcSize) {
  return static_cast<std::uint32_t>((2 * static_cast<std::int64_t>(destIndex) + 1) * srcSize / (2 * destSize));
}

// The source pixels [first, last) that destination pixel destIndex covers;
// at least one.
void CoveredRange(int destIndex, int destSize, int srcSize, int* first, int* last) {
  *first = static_cast<int>(static_cast<std::int64_t>(destIndex) * srcSize / destSize);
  *last = static_cast<int>(static_cast<std::int64_t>(destIndex + 1) * srcSize / destSize);
  // Enlarging can leave a range empty: for 2 pixels made 4, index 0 gives [0, 0), and the nearest
  // pixel makes it [0, 1). An empty block would make AverageBlock divide by zero.
  if (*last <= *first) {
    *first = static_cast<int>(NearestSource(destIndex, destSize, srcSize));
    *last = *first + 1;
  }
}

// Averages alpha like the other channels, so colours are not weighted by it. Adding count / 2
// rounds to nearest: 1 and 2 give (3 + 1) / 2 = 2.
std::uint32_t AverageBlock(const platform::Bitmap& src, int x0, int x1, int y0, int y1) {
  std::uint64_t sums[4] = {};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 4; ++c) sums[c] += (src.At(x, y) >> (8 * c)) & 0xFFu;
  const std::uint64_t count = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
  std::uint32_t result = 0;
  for (int c = 0; c < 4; ++c) result |= static_cast<std::uint32_t>((sums[c] + count / 2) / count) << (8 * c);
  return result;
}

platform::Bitmap Resample(const platform::Bitmap& src, int width, int height, std::uint32_t filter) {
  if (src.width == width && src.height == height) return src;
  platform::Bitmap out(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      switch (filter) {
        case D3DX_FILTER_NONE:
          if (x < src.width && y < src.height) out.At(x, y) = src.At(x, y);
          break;
        case D3DX_FILTER_POINT:
          out.At(x, y) = src.At(static_cast<int>(NearestSource(x, width, src.width)),
                                static_cast<int>(NearestSource(y, height, src.height)));
          break;
        default: {
          int x0, x1, y0, y1;
          CoveredRange(x, width, src.width, &x0, &x1);
          CoveredRange(y, height, src.height, &y0, &y1);
          out.At(x, y) = AverageBlock(src, x0, x1, y0, y1);
        }
      }
    }
  }
  return out;
}

}  // namespace

d3d::HRESULT LoadSurfaceFromSurface(d3d::Surface* dest, const void* /*destPalette*/, const d3d::Rect* destRect,
                                    d3d::Surface* src, const void* /*srcPalette*/, const d3d::Rect* srcRect,
                                    std::uint32_t filter, d3d::Color colorKey) {
  // Replaced before the mask, which would cut it to a low byte the range check refuses.
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE;
  filter &= 0xFFu;
  if (filter < D3DX_FILTER_NONE || filter > D3DX_FILTER_BOX) return d3d::D3DERR_INVALIDCALL;

  // Both rectangles are checked before anything is read, so a bad
  // destination leaves the source untouched and the reverse.
  d3d::SurfaceDesc desc;
  d3d::Rect destArea, srcArea;
  d3d::HRESULT hr = ResolveRect(dest, destRect, &desc, &destArea);
  if (d3d::Failed(hr)) return hr;
  hr = ResolveRect(src, srcRect, &desc, &srcArea);
  if (d3d::Failed(hr)) return hr;

  if (src != dest && colorKey == 0 && srcArea.Width() == destArea.Width() && srcArea.Height() == destArea.Height()) {
    bool destBusy = false;
    hr = CopySurfacePixels(dest, &destArea, src, &srcArea, &destBusy);
    if (!destBusy) return hr;
  }
  // Reading everything before writing anything makes a copy within one
  // surface (or two over the same pixels) safe.
  platform::Bitmap pixels;
  hr = ReadSurfacePixels(src, &srcArea, &pixels);
  if (d3d::Failed(hr)) return hr;
  // Keying comes before resampling so that the key colour is not blended into averaged pixels. The
  // whole value must match, alpha included.
  if (colorKey != 0) std::replace(pixels.pixels.begin(), pixels.pixels.end(), colorKey, 0u);
  return WriteSurfacePixels(dest, &destArea, Resample(pixels, destArea.Width(), destArea.Height(), filter));
}

}  // namespace d3dx
