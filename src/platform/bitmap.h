// A 32-bit picture: the memory behind device contexts, window pictures and
// host-drawn map tiles.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Pixels are 0xAARRGGBB values (X8R8G8B8 in memory on little-endian
// machines: blue, green, red, alpha bytes), rows top first, no padding.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Bitmap() = default;
  Bitmap(int w, int h, std::uint32_t fill = 0xFF000000u)
      : width(w), height(h), pixels(w > 0 && h > 0 ? Count(w) * Count(h) : 0, fill) {}

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t& At(int x, int y) { return pixels[IndexOf(x, y)]; }
  const std::uint32_t& At(int x, int y) const { return pixels[IndexOf(x, y)]; }
  void Resize(int w, int h, std::uint32_t fill = 0xFF000000u) { *this = Bitmap(w, h, fill); }
  // w x h pixels in the memory it has when that is enough, for a caller
  // that writes every pixel: those it keeps hold what they held.
  void Reshape(int w, int h) {
    width = w;
    height = h;
    pixels.resize(w > 0 && h > 0 ? Count(w) * Count(h) : 0);
  }

 private:
  // Sizes and coordinates are ints, as the drawing code computes them; the
  // product is taken in std::size_t, where a large picture does not overflow.
  static std::size_t Count(int n) { return static_cast<std::size_t>(n); }
  std::size_t IndexOf(int x, int y) const {
    assert(Contains(x, y));
    return Count(y) * Count(width) + Count(x);
  }
};

}  // namespace platform
