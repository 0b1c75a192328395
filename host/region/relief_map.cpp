#include "host/region/relief_map.h"

#include <algorithm>
#include <cmath>

#include "host/region/tile_heights.h"

namespace host {

namespace {

std::uint32_t Pack(double r, double g, double b) {
  const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// Contours a few metres wide, so they survive a slanted view; never
// narrower than a pixel.
constexpr double kContourHalfWidth = 2.5;  // metres
constexpr double kShadeStrength = 0.5;

}  // namespace

void ReliefMap::Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const {
  const int width = std::min(rect.width, target.width);
  const int height = std::min(rect.height, target.height);
  if (width <= 0 || height <= 0 || !(grid.metresPerPixel > 0)) return;
  const TileHeights tile(heights_, rect, grid, width, height);
  const double contourHalf = std::max(kContourHalfWidth, grid.metresPerPixel / 2);
  const double interval = look_.contourInterval;
  const LightDirection light(look_.light);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (!tile.HasData(c, r)) {
        target.At(c, r) = look_.noDataColour;
        continue;
      }
      const double here = tile.At(c, r);
      auto [red, green, blue] = look_.ramp.At(here);
      const Slope slope = tile.SlopeAt(c, r);
      if (look_.shaded) {
        // At half strength: the view lights the draped ground once more
        // itself, and the two at full strength leave shaded slopes black.
        const double shade =
            1 + kShadeStrength * (Shade({slope.dzdx * look_.exaggeration, slope.dzdy * look_.exaggeration}, light) - 1);
        red *= shade, green *= shade, blue *= shade;
      }
      if (interval > 0) {
        // Metres across the ground from here to the nearest contour; every
        // fifth is an index contour, drawn darker.
        const double gradient = std::hypot(slope.dzdx, slope.dzdy);
        const auto near = [&](double spacing) {
          const double offset = here - std::floor(here / spacing + 0.5) * spacing;
          return gradient > 0 && std::abs(offset) / gradient < contourHalf;
        };
        if (near(interval) || near(5 * interval)) {
          const double keep = near(5 * interval) ? 0.3 : 0.55;
          red = red * keep + 70 * (1 - keep);
          green = green * keep + 45 * (1 - keep);
          blue = blue * keep + 25 * (1 - keep);
        }
      }
      target.At(c, r) = Pack(red, green, blue);
    }
  }
}

}  // namespace host
