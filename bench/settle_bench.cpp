// Time to a complete view: from Init to the settled default sample view,
// in a fresh process each time, split into the host's map drawing and
// heights, chunk building, drawing, presenting and the rest. The floor is
// the host's own callbacks, which no control can spare; the control's own
// time against it meets the aim (a control's share of at most a third of
// the whole) at a ratio of 0.5. Once with the default settings, once
// loading every visible chunk at once as render and flythrough do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/child_measurement.h"
#include "bench/floor_table.h"
#include "bench/sample_view.h"
#include "host/view/time_split.h"

namespace {

constexpr double kControlShareGoal = 1.0 / 3;

bench::Figures SettleFromInit(bool visibleChunksAtOnce) {
  host::RenderOptions timed;
  timed.stats = true;
  bench::SampleView view(timed, visibleChunksAtOnce);
  const long long frames = view.Settle();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - view.started()).count();
  const control::ControlStats stats = view.control().Stats();
  const host::TimeSplit split = host::SplitTime(stats.times, view.binding(), seconds, frames, stats.chunksLoaded);
  return {{"frames", static_cast<double>(split.frames)},
          {"chunks", static_cast<double>(split.chunks)},
          {"seconds", split.seconds},
          {"map drawing s", split.mapDrawing},
          {"heights s", split.heights},
          {"chunk building s", split.chunkBuilding},
          {"drawing s", split.drawing},
          {"presenting s", split.presenting},
          {"other s", split.other},
          {"control share", split.ControlShare()}};
}

const bool kRegistered = bench::RegisterChildMeasurement("settle-default", [] { return SettleFromInit(false); }) &&
                         bench::RegisterChildMeasurement("settle-at-once", [] { return SettleFromInit(true); });

void BM_TimeToSettledView(benchmark::State& state, const char* measurement) {
  std::string error;
  bench::Figures figures;
  for (auto _ : state) {
    const auto measured = bench::MeasureInChild(measurement, &error);
    if (!measured) {
      state.SkipWithError(error.c_str());
      return;
    }
    figures = *measured;
  }
  const double host = figures["map drawing s"] + figures["heights s"];
  const double control = figures["seconds"] - host;
  for (const auto& [name, value] : figures) state.counters[name] = value;
  // share <= s is control <= s / (1 - s) of the host's time.
  bench::ReportAgainstFloor(state, {control, host, bench::Ratio(control, host),
                                    kControlShareGoal / (1 - kControlShareGoal), "s"});
}
BENCHMARK_CAPTURE(BM_TimeToSettledView, default_settings, "settle-default")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TimeToSettledView, visible_chunks_at_once, "settle-at-once")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
