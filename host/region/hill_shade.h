// The shading of the host's maps: how bright a slope is under a light.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

// Where the shading's light comes from: degrees clockwise from north, and
// above the horizon (taken as at least 5).
struct MapLight {
  double azimuth = 315, elevation = 45;
};

// The ground's rise per metre eastward and northward.
struct Slope {
  double dzdx = 0, dzdy = 0;
};

// The light as a unit vector toward it, worked out once for every pixel it
// shades (a sine and a cosine of each angle).
struct LightDirection {
  explicit LightDirection(const MapLight& light) {
    constexpr double kDegree = std::numbers::pi / 180;
    // A sun at or below the horizon would light nothing; shading then takes
    // it a little above.
    const double elevation = std::clamp(light.elevation, 5.0, 90.0) * kDegree;
    x = std::sin(light.azimuth * kDegree) * std::cos(elevation);
    y = std::cos(light.azimuth * kDegree) * std::cos(elevation);
    z = std::sin(elevation);
  }
  double x, y, z;
};

// The factor on a colour under the light: level ground keeps its colour
// whatever the light's elevation (a low sun would darken everything
// otherwise); slopes toward the light brighten, slopes away darken, and
// none goes black, so a shaded slope still shows its colour.
inline double Shade(const Slope& s, const LightDirection& l) {
  const double length = std::sqrt(s.dzdx * s.dzdx + s.dzdy * s.dzdy + 1);
  const double lambert = (-s.dzdx * l.x - s.dzdy * l.y + l.z) / length;
  return std::clamp(0.2 + 0.8 * lambert / l.z, 0.3, 1.25);
}

}  // namespace host
