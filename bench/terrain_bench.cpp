// Building one chunk and one selection pass, over a memory device.
#include <benchmark/benchmark.h>

#include <numbers>

#include "process_state/module_state.h"
#include "settings/display_settings.h"
#include "settings/terrain_settings.h"
#include "support/memory_surface.h"
#include "support/resource_recording_device.h"
#include "support/view_volume.h"
#include "terrain/chunk_grid.h"
#include "terrain/chunk_loader.h"

namespace {

// A scale of 25000 at 5 m a pixel: 50 m samples, chunks of 250 pixels
// (1250 m, 25 × 26 vertex pairs), a 5 km far plane.
struct Region {
  explicit Region(double farPlane, double textureMemoryBudget = 32000000) {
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

double Hills(double x, double y) { return 0.01 * x + 0.02 * y; }

void BM_BuildChunk(benchmark::State& state) {
  Region region(5000);
  auto device = testing_support::ResourceRecordingDevice::Create();
  auto tile = testing_support::MemorySurface::Create(256, 256, d3d::D3DFMT_X8R8G8B8);
  terrain::ChunkLoader loader(region.grid, region.display, region.module, {Hills, nullptr, [] { return 0.0; }});
  for (auto _ : state) {
    benchmark::DoNotOptimize(loader.LoadChunk({device.get(), tile.get()}, {3, 4}));
    state.PauseTiming();
    region.grid.ClearChunks();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildChunk)->Unit(benchmark::kMicrosecond);

// Far plane in metres, texture memory in MB: the last two reach past what
// a pass considers, with 122 chunks and with the most chunks there can be.
void BM_SelectionPass(benchmark::State& state) {
  const double farPlane = static_cast<double>(state.range(0));
  Region region(farPlane, static_cast<double>(state.range(1)) * 1e6);
  const terrain::EyePosition eye{20000, 20000, 300};
  const navigation::Frustum frustum =
      testing_support::ViewVolume({20000, 20000, 300}, {20000, 21000, 250}, static_cast<float>(std::numbers::pi / 4),
                                  2.0f, 1.0f, static_cast<float>(farPlane));
  for (auto _ : state) {
    benchmark::DoNotOptimize(region.grid.UpdateChunkSelection(eye, frustum));
  }
  state.counters["in range"] = static_cast<double>(region.grid.NearbyChunks.size());
  state.counters["visible"] = static_cast<double>(region.grid.VisibleChunks.size());
}
BENCHMARK(BM_SelectionPass)
    ->Args({5000, 32})
    ->Args({40000, 32})
    ->Args({1000000, 32})
    ->Args({1000000, 1000000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
