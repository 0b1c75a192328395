// The host's height callback as the control calls it, once for every
// vertex of every chunk: through the region's binding over the built-in
// sample, with its callbacks timed (render --stats) and untimed (every
// other run).
#include <benchmark/benchmark.h>

#include "host/binding/region_binding.h"
#include "host/region/sample_landscape.h"
#include "host/region/topographic_map.h"

namespace {

void BM_BindingHeight(benchmark::State& state) {
  const host::SampleLandscape heights;
  const host::TopographicMap map(heights);
  const host::RegionBinding binding(heights, map, 1.0,
                                    state.range(0) != 0 ? host::RegionBinding::Timing::On
                                                        : host::RegionBinding::Timing::Off);
  // A row of a chunk's vertices, 4 m apart, as the loader asks them.
  double sum = 0;
  for (auto _ : state)
    for (int i = 0; i < 256; ++i) sum += host::RegionBinding::Height(20000 + 4.0 * i, 20000);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_BindingHeight)->ArgName("timed")->Arg(0)->Arg(1);

}  // namespace
