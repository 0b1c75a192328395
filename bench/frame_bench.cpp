// One frame of the control drawing a full set of loaded chunks of the
// built-in sample on the OpenGL module, at 1200x600, present included;
// the argument is the information display mode (0: none, 4: all on a box).
#include <benchmark/benchmark.h>

#include "region/sample_landscape.h"
#include "region/topographic_map.h"
#include "view/region_binding.h"
#include "view/view_session.h"

namespace {

void BM_FullFrame(benchmark::State& state) {
  const host::SampleLandscape heights;
  const host::TopographicMap map(heights);
  const double pixelsPerKm = 400;
  const host::RegionBinding binding(heights, map, 1000.0 / pixelsPerKm);
  host::ViewSession session(1200, 600);
  control::CTerrain3DCtrl& c = session.control();
  if (c.Init("Sample", pixelsPerKm, 25000, "", "", 20000, 20000) != 0) {
    state.SkipWithError("the graphics module did not start");
    return;
  }
  c.SetPositionValues(0.0, -0.17, 300.0);
  c.SetInfoDisplayMode(static_cast<std::int32_t>(state.range(0)));
  session.DrawUntilSettled(100000);
  state.counters["chunks"] = static_cast<double>(c.terrain().Chunks.size());
  for (auto _ : state) {
    c.NeedUpdate();
    // The request settles at the next tick and draws at the one after.
    session.DrawUntilSettled(1);
  }
}
BENCHMARK(BM_FullFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
