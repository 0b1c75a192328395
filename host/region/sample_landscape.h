// The built-in sample region: 40 km square of hills and valleys a few
// hundred metres high, deterministic, smooth at the scale of a mesh sample
// and varied enough that lighting shows its shape.
#pragma once

#include "region/height_source.h"

namespace host {

class SampleLandscape final : public HeightSource {
 public:
  double HeightAt(double x, double y) const override;
  Extent extent() const override { return Extent{0, 0, 40000, 40000}; }
};

}  // namespace host
