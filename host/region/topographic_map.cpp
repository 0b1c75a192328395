#include "host/region/topographic_map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/region/tile_heights.h"

namespace host {

namespace {

struct Tint {
  double at;  // 0 at the range's low end, 1 at its high end
  double r, g, b;
};

// Lowland greens through ochres to high browns and pale summits.
constexpr std::array<Tint, 7> kTints = {{
    {0.0, 96, 140, 92},
    {110.0 / 700, 128, 170, 104},
    {200.0 / 700, 176, 196, 120},
    {300.0 / 700, 214, 206, 138},
    {400.0 / 700, 204, 170, 112},
    {530.0 / 700, 170, 128, 92},
    {1.0, 236, 230, 224},
}};

std::array<double, 3> TintAt(double t) {
  if (t <= kTints.front().at) return {kTints.front().r, kTints.front().g, kTints.front().b};
  for (std::size_t i = 1; i < kTints.size(); ++i) {
    if (t <= kTints[i].at) {
      const Tint& a = kTints[i - 1];
      const Tint& b = kTints[i];
      const double f = (t - a.at) / (b.at - a.at);
      return {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b)};
    }
  }
  return {kTints.back().r, kTints.back().g, kTints.back().b};
}

std::uint32_t Pack(double r, double g, double b) {
  const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// Grid lines every kilometre, every ten when a kilometre is under 8 pixels.
double GridSpacing(double metresPerPixel) { return metresPerPixel > 125 ? 10000.0 : 1000.0; }

// Lines are drawn a few metres wide, not one pixel, so they survive being
// seen at a slant in the 3D view; never narrower than a pixel.
constexpr double kGridHalfWidth = 6.0;     // metres
constexpr double kContourHalfWidth = 3.0;  // metres

// Distance from value to the nearest multiple of spacing, with the line
// covering [k * spacing - half, k * spacing + half).
bool OnLine(double value, double spacing, double half) {
  const double offset = value - std::floor(value / spacing + 0.5) * spacing;
  return offset >= -half && offset < half;
}

}  // namespace

void TopographicMap::Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const {
  const double metresPerPixel = grid.metresPerPixel;
  const int width = std::min(rect.width, target.width);
  const int height = std::min(rect.height, target.height);
  if (width <= 0 || height <= 0 || metresPerPixel <= 0) return;

  const TileHeights tile(heights_, rect, grid, width, height);
  const double gridSpacing = GridSpacing(metresPerPixel);
  const double indexInterval = 5 * kContourInterval;
  const LightDirection light(light_);

  for (int r = 0; r < height; ++r) {
    const double y = TileNorthing(rect, r, grid);
    for (int c = 0; c < width; ++c) {
      if (!tile.HasData(c, r)) {
        target.At(c, r) = noDataColour_;
        continue;
      }
      const double x = TileEasting(rect, c, grid);
      const double here = tile.At(c, r);
      const auto [dzdx, dzdy] = tile.SlopeAt(c, r);
      const double shade = Shade({dzdx, dzdy}, light);
      auto [red, green, blue] = TintAt((here - low_) / (high_ - low_));
      red *= shade;
      green *= shade;
      blue *= shade;

      // Metres across the ground from here to the nearest contour.
      const double gradient = std::sqrt(dzdx * dzdx + dzdy * dzdy);
      const auto nearContour = [&](double interval, double half) {
        const double offset = here - std::floor(here / interval + 0.5) * interval;
        return gradient > 0 && std::abs(offset) / gradient < half;
      };
      const double contourHalf = std::max(kContourHalfWidth, metresPerPixel / 2);
      const bool index = nearContour(indexInterval, contourHalf * 1.6);
      if (index || nearContour(kContourInterval, contourHalf)) {
        const double keep = index ? 0.25 : 0.55;
        red = red * keep + 120 * (1 - keep);
        green = green * keep + 70 * (1 - keep);
        blue = blue * keep + 30 * (1 - keep);
      }
      std::uint32_t pixel = Pack(red, green, blue);
      const double gridHalf = std::max(kGridHalfWidth, metresPerPixel / 2);
      if (OnLine(x, gridSpacing, gridHalf) || OnLine(y, gridSpacing, gridHalf)) pixel = kGridColour;
      target.At(c, r) = pixel;
    }
  }
}

}  // namespace host
