// One selection pass over ever farther ranges.
#include <benchmark/benchmark.h>

#include <numbers>

#include "bench/terrain_region.h"
#include "support/view_volume.h"

namespace {

// Far plane in metres, texture memory in MB: the last two reach past what
// a pass considers, with 122 chunks and with the most chunks there can be.
void BM_SelectionPass(benchmark::State& state) {
  const double farPlane = static_cast<double>(state.range(0));
  bench::TerrainRegion region(farPlane, static_cast<double>(state.range(1)) * 1e6);
  const terrain::EyePosition eye{20000, 20000, 300};
  const navigation::Frustum frustum =
      testing_support::ViewVolume({20000, 20000, 300}, {20000, 21000, 250}, static_cast<float>(std::numbers::pi / 4),
                                  2.0f, 1.0f, static_cast<float>(farPlane));
  for (auto _ : state) {
    benchmark::DoNotOptimize(region.grid.UpdateChunkSelection(eye, frustum));
  }
  state.counters["in range"] = static_cast<double>(region.grid.NearbyChunks().size());
  state.counters["visible"] = static_cast<double>(region.grid.VisibleChunks().size());
}
BENCHMARK(BM_SelectionPass)
    ->Args({5000, 32})
    ->Args({40000, 32})
    ->Args({1000000, 32})
    ->Args({1000000, 1000000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
