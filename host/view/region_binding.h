// Binds the control's height and map-tile callbacks to the host's region
// for as long as the binding lives. The callbacks are plain function
// pointers, so one region at a time is bound in the process.
#pragma once

#include "region/height_source.h"
#include "region/map_painter.h"

namespace host {

class RegionBinding {
 public:
  // metresPerPixel turns the control's map pixels into metres. heights and
  // map must outlive the binding.
  RegionBinding(const HeightSource& heights, const MapPainter& map, double metresPerPixel);
  ~RegionBinding();
  RegionBinding(const RegionBinding&) = delete;
  RegionBinding& operator=(const RegionBinding&) = delete;

  long long heightCalls() const;
  long long tileCalls() const;
};

}  // namespace host
