#include "host/region/sample_landscape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {

constexpr double kCentre = 20250;  // where the default eye stands

// 0 below from, 1 above to, smooth between.
double SmoothStep(double from, double to, double v) {
  const double t = std::clamp((v - from) / (to - from), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace

// Ridges run north and south, 1.8 km apart, their crests winding, with
// V-shaped valleys between; they rise and fall along their length
// (summits and saddles) and climb into a higher range to the north. The
// default eye stands over a crest looking north along it: to either side,
// flank after flank faces the low eastern sun or turns away from it, up to
// the skyline of the range.
double SampleLandscape::HeightAt(double x, double y) const {
  const auto meander = [](double v) { return 450 * std::sin(v / 2600.0) + 160 * std::sin(v / 1100.0 + 1); };
  const double wave = (x - kCentre + meander(y) - meander(kCentre)) / 1800.0 + 0.5;
  const double ridge = std::abs(std::sin(std::numbers::pi * wave));
  const double range = SmoothStep(23000, 30000, y) * (1 - SmoothStep(34000, 39000, y));
  const double crest = 150 + 70 * std::sin(y / 1900.0 + 2.1 * wave) + 150 * range;
  double h = 90 + crest * ridge + 130 * range;
  // A lowland basin to the south-west.
  const double bx = (x - 9000) / 5500, by = (y - 9000) / 5000;
  h -= 60 * std::exp(-(bx * bx + by * by));
  // Gullies and spurs on the flanks.
  h += 12 * std::sin(x / 430.0 + 2 * std::sin(y / 560.0)) * std::cos(y / 390.0) * (0.3 + ridge);
  return h;
}

}  // namespace host
