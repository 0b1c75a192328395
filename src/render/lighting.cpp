/*
 * Supplies the starting values for the frame's light and material.
 */
#include "render/lighting.h"

#include <cmath>

namespace render {

d3d::Light SunLightFor(double sunAngle) {
  d3d::Light light{};
  light.type = d3d::D3DLIGHT_DIRECTIONAL;
  light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  light.ambient = {0.3f, 0.3f, 0.3f, 0.0f};
  // The direction light travels: angle 0 gives (-1, 0, 0), level; pi/2 gives about (0, 0, -1),
  // straight down.
  light.direction = {static_cast<float>(-std::cos(sunAngle)), 0.0f, static_cast<float>(-std::sin(sunAngle))};
  return light;
}

d3d::Material DefaultTerrainMaterial() {
  d3d::Material material{};
  material.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  return material;
}

}  // namespace render
