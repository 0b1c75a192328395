// A topographic map drawn from heights alone: hypsometric tints with hill
// shading, contour lines and a kilometre grid. The tints run from lowland
// greens at low to pale summits at high.
#pragma once

#include "region/height_source.h"
#include "region/map_painter.h"

namespace host {

class TopographicMap final : public MapPainter {
 public:
  // heights must outlive the map; low < high.
  explicit TopographicMap(const HeightSource& heights, double low = kLow, double high = kHigh)
      : heights_(heights), low_(low), high_(high) {}
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;

  static constexpr double kContourInterval = 25.0;  // metres; every fifth is an index contour
  static constexpr std::uint32_t kGridColour = 0xFF2F5FA8u;
  // The tints' range by default: the built-in sample's heights.
  static constexpr double kLow = -50, kHigh = 650;

 private:
  const HeightSource& heights_;
  double low_, high_;
};

}  // namespace host
