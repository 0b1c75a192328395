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

// The parts of a height that depend on the northing alone, worked out once
// for a row of points. Each is the very expression the height had inline,
// so a row's heights are those of the points one at a time, bit for bit.
struct SampleLandscape::RowTerms {
  explicit RowTerms(double northing) : y(northing) {
    const auto meander = [](double v) { return 450 * std::sin(v / 2600.0) + 160 * std::sin(v / 1100.0 + 1); };
    meanderHere = meander(y);
    meanderAtCentre = meander(kCentre);
    range = SmoothStep(23000, 30000, y) * (1 - SmoothStep(34000, 39000, y));
    crestPhase = y / 1900.0;
    basinY = (y - 9000) / 5000;
    gullyShift = 2 * std::sin(y / 560.0);
    gullyRow = std::cos(y / 390.0);
  }
  double y, meanderHere, meanderAtCentre, range, crestPhase, basinY, gullyShift, gullyRow;
};

// Ridges run north and south, 1.8 km apart, their crests winding, with
// V-shaped valleys between; they rise and fall along their length
// (summits and saddles) and climb into a higher range to the north. The
// default eye stands over a crest looking north along it: to either side,
// flank after flank faces the low eastern sun or turns away from it, up to
// the skyline of the range.
double SampleLandscape::HeightOn(const RowTerms& row, double x) {
  const double wave = (x - kCentre + row.meanderHere - row.meanderAtCentre) / 1800.0 + 0.5;
  const double ridge = std::abs(std::sin(std::numbers::pi * wave));
  const double crest = 150 + 70 * std::sin(row.crestPhase + 2.1 * wave) + 150 * row.range;
  double h = 90 + crest * ridge + 130 * row.range;
  // A lowland basin to the south-west.
  const double bx = (x - 9000) / 5500;
  h -= 60 * std::exp(-(bx * bx + row.basinY * row.basinY));
  // Gullies and spurs on the flanks.
  h += 12 * std::sin(x / 430.0 + row.gullyShift) * row.gullyRow * (0.3 + ridge);
  return h;
}

double SampleLandscape::HeightAt(double x, double y) const { return HeightOn(RowTerms(y), x); }

void SampleLandscape::HeightsAlongRow(double west, double y, double step, std::span<double> out) const {
  const RowTerms row(y);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = HeightOn(row, west + static_cast<double>(i) * step);
}

}  // namespace host
