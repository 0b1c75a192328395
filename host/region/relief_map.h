// Shaded relief, the host's own map for a real DEM: colours by height from
// a ramp, times a hillshade under the view's sun measured on the heights as
// the view exaggerates them, with contour lines if asked. Where the heights
// have no data it is one flat colour, with no line on it.
#pragma once

#include <cstdint>
#include <utility>

#include "host/region/colour_ramp.h"
#include "host/region/height_source.h"
#include "host/region/hill_shade.h"
#include "host/region/map_painter.h"

namespace host {

struct ReliefLook {
  ColourRamp ramp = ColourRamp::Default();  // its percentages placed on the heights
  bool shaded = true;        // false: the ramp's colours alone
  double contourInterval = 0;  // metres; 0 for none
  double exaggeration = 1;   // on the heights the slopes are measured on
  MapLight light;
  std::uint32_t noDataColour = 0xFF9A9A9Au;
};

class ReliefMap final : public MapPainter {
 public:
  // heights must outlive the map.
  ReliefMap(const HeightSource& heights, ReliefLook look) : heights_(heights), look_(std::move(look)) {}
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;
  // As far as its heights may be read so: the drawing keeps no state.
  bool PaintsConcurrently() const override { return heights_.ReadsConcurrently(); }

 private:
  const HeightSource& heights_;
  ReliefLook look_;
};

}  // namespace host
