#include "region/sample_landscape.h"

#include <array>
#include <cmath>

namespace host {

namespace {

struct Hill {
  double x, y;    // centre, metres
  double radius;  // metres
  double height;  // metres, negative for a hollow
};

// Placed by hand so the region has a main massif, outliers and a basin.
// Three summits stand 3 to 5 km north of the centre, inside the default
// view's 5 km range and up to 300 m above an eye 300 m over the valley
// floor, so the default view has a skyline of hills whose flanks face the
// low eastern sun and away from it.
constexpr std::array<Hill, 13> kHills = {{
    // In view of the default eye (the centre, looking north).
    {20500, 23200, 1300, 330},
    {22600, 21900, 1000, 130},
    {17200, 24300, 1700, 340},
    {24300, 24000, 1500, 300},
    {14000, 24000, 5200, 300},
    {21000, 27500, 3800, 260},
    {9000, 13000, 4200, 220},
    {28500, 12500, 6000, 300},
    {33000, 30000, 3000, 180},
    {24000, 6000, 2600, 140},
    {5000, 33000, 3400, 200},
    {19500, 16500, 3200, -120},
    {36500, 21000, 2400, 150},
}};

}  // namespace

double SampleLandscape::HeightAt(double x, double y) const {
  double h = 90.0;
  for (const Hill& hill : kHills) {
    const double dx = (x - hill.x) / hill.radius;
    const double dy = (y - hill.y) / hill.radius;
    h += hill.height * std::exp(-(dx * dx + dy * dy));
  }
  // A river valley winding from south-west to north-east.
  const double along = (x + y) / std::sqrt(2.0);
  const double across = (y - x) / std::sqrt(2.0) - 2500.0 * std::sin(along / 5200.0);
  h -= 70.0 * std::exp(-(across * across) / (1400.0 * 1400.0));
  // Ridges and spurs on the hillsides.
  h += 22.0 * std::sin(x / 1450.0 + 0.6 * std::sin(y / 2300.0)) * std::cos(y / 1700.0);
  h += 9.0 * std::sin((x - 0.4 * y) / 610.0) * std::sin((y + 0.3 * x) / 530.0);
  return h;
}

}  // namespace host
