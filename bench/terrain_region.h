// A chunk grid as the default settings lay it out at a scale of 25000 and
// 5 m a map pixel: 50 m samples, chunks of 250 pixels (1250 m, 25 strips
// of 26 vertex pairs) on 256-texel tiles.
#pragma once

#include "process_state/module_state.h"
#include "settings/display_settings.h"
#include "settings/terrain_settings.h"
#include "terrain/chunk_grid.h"

namespace bench {

struct TerrainRegion {
  explicit TerrainRegion(double farPlane, double textureMemoryBudget = 32000000) {
    terrain.FarClippingPlane = farPlane;
    terrain::GeometrySources sources;
    sources.terrain = &terrain;
    sources.maxTextureWidth = sources.maxTextureHeight = 4096;
    sources.MetresPerPixel = 5;
    sources.TextureMemoryBudget = textureMemoryBudget;
    grid.RecomputeChunkGeometry(sources);
  }

  settings::DisplaySettings display;
  settings::TerrainSettings terrain{25000, "Bench", "/nonexistent/bench.ini"};
  process_state::ModuleState module;
  terrain::ChunkGrid grid{display, module};
};

}  // namespace bench
