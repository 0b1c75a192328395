// The built-in sample region: 40 km square of ridges and valleys a few
// hundred metres high, deterministic, smooth at the scale of a mesh sample
// and shaped so that the default view shows light and shade.
#pragma once

#include <span>

#include "host/region/height_source.h"

namespace host {

class SampleLandscape final : public HeightSource {
 public:
  double HeightAt(double x, double y) const override;
  // The same heights as HeightAt's, with what depends on y alone worked
  // out once for the row (half the sines of a point).
  void HeightsAlongRow(double west, double y, double step, std::span<double> out) const override;
  // Half a kilometre more than 40 km, so the centre, where the default eye
  // stands, is not on a grid line.
  Extent extent() const override { return Extent{0, 0, 40500, 40500}; }
  bool ReadsConcurrently() const override { return true; }

 private:
  struct RowTerms;
  static double HeightOn(const RowTerms& row, double x);
};

}  // namespace host
