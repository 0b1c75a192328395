// A topographic map drawn from heights alone: hypsometric tints with hill
// shading, contour lines and a kilometre grid. The tints run from lowland
// greens at low to pale summits at high. Where the heights have no data
// it is one flat colour, with no line on it.
//
// The shading's light comes from the north-west, 45 degrees up, as map
// readers expect; a map draped over a lit 3D view takes the view's sun
// instead, since shading from elsewhere would cancel the view's own light
// and shade and leave the hills flat.
#pragma once

#include <cstdint>

#include "host/region/height_source.h"
#include "host/region/hill_shade.h"
#include "host/region/map_painter.h"

namespace host {

class TopographicMap final : public MapPainter {
 public:
  // heights must outlive the map; low < high.
  explicit TopographicMap(const HeightSource& heights, double low = kLow, double high = kHigh, MapLight light = {},
                          std::uint32_t noDataColour = kNoDataColour)
      : heights_(heights), low_(low), high_(high), light_(light), noDataColour_(noDataColour) {}
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;
  // As far as its heights may be read so: the drawing keeps no state.
  bool PaintsConcurrently() const override { return heights_.ReadsConcurrently(); }

  static constexpr double kContourInterval = 25.0;  // metres; every fifth is an index contour
  static constexpr std::uint32_t kGridColour = 0xFF2F5FA8u;
  // The tints' range by default: the built-in sample's heights.
  static constexpr double kLow = -50, kHigh = 650;
  // A neutral grey that no tint of the maps takes.
  static constexpr std::uint32_t kNoDataColour = 0xFF9A9A9Au;

 private:
  const HeightSource& heights_;
  double low_, high_;
  MapLight light_;
  std::uint32_t noDataColour_;
};

}  // namespace host
