// A chunk grid of 1000 m chunks (250 map pixels of 4 m, a sample every
// 40 m) with a 5000 m far plane, for the selection and loading tests.
#pragma once

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "process_state/module_state.h"
#include "settings/display_settings.h"
#include "settings/terrain_settings.h"
#include "support/view_volume.h"
#include "terrain/chunk_grid.h"

namespace terrain_test {

using testing_support::ViewVolume;

class GridFixture : public ::testing::Test {
 protected:
  GridFixture() {
    terrain.SampleDistance = 40;
    terrain.FarClippingPlane = 5000;
    terrain.NearClippingPlane = 10;
  }

  terrain::GeometrySources Sources() {
    terrain::GeometrySources sources;
    sources.terrain = &terrain;
    sources.maxTextureWidth = sources.maxTextureHeight = 4096;
    sources.MetresPerPixel = 4;
    sources.TextureMemoryBudget = 32000000;
    return sources;
  }
  void Recompute() { grid.RecomputeChunkGeometry(Sources()); }

  // Looking north along +y from eye, level, 60 degrees high and twice as
  // wide, out to the far plane.
  static navigation::Frustum LookingNorth(const terrain::EyePosition& eye, double far = 5000) {
    const d3d::Vector3 from{static_cast<float>(eye.EyeX), static_cast<float>(eye.EyeY),
                            static_cast<float>(eye.EyeHeight)};
    const d3d::Vector3 at{from.x, from.y + 1000, from.z};
    return ViewVolume(from, at, static_cast<float>(std::numbers::pi / 3), 2.0f, 1.0f, static_cast<float>(far));
  }
  // A view volume far away from every chunk in range.
  static navigation::Frustum Elsewhere() {
    return ViewVolume({1e6f, 1e6f, 0}, {1e6f, 2e6f, 0}, 1.0f, 1.0f, 1.0f, 100.0f);
  }

  static std::vector<terrain::ChunkKey> Keys(const terrain::ChunkDistanceSet& set) {
    std::vector<terrain::ChunkKey> keys;
    for (const auto& e : set) keys.push_back(e.key);
    return keys;
  }

  settings::DisplaySettings display;
  settings::TerrainSettings terrain{25000, "Test Map", "/nonexistent/terrain-test.ini"};
  process_state::ModuleState module;
  terrain::ChunkGrid grid{display, module};
  terrain::EyePosition eye{500, 500, 0};
};

}  // namespace terrain_test
