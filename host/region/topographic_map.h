// A topographic map drawn from heights alone: hypsometric tints with hill
// shading, contour lines and a kilometre grid.
#pragma once

#include "region/height_source.h"
#include "region/map_painter.h"

namespace host {

class TopographicMap final : public MapPainter {
 public:
  // heights must outlive the map.
  explicit TopographicMap(const HeightSource& heights) : heights_(heights) {}
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;

  static constexpr double kContourInterval = 25.0;  // metres; every fifth is an index contour
  static constexpr std::uint32_t kGridColour = 0xFF2F5FA8u;

 private:
  const HeightSource& heights_;
};

}  // namespace host
