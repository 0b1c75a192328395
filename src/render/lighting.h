// The sun light and the terrain material the frame draws with.
#pragma once

#include "d3d/d3d_types.h"

namespace render {

// Light 0: directional, white diffuse, grey ambient 0.3, shining from the
// east down at sunAngle radians. The camera rewrites the direction before
// each use.
d3d::Light SunLightFor(double sunAngle);

// White diffuse (alpha 0) and white ambient (alpha 1), everything else 0.
d3d::Material DefaultTerrainMaterial();

}  // namespace render
