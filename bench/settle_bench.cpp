// Time to a complete view: from Init to the settled default sample view,
// in a fresh process each time, split into the host's map drawing and
// heights, chunk building, drawing, presenting and the rest. The floor is
// the host's own callbacks, which no control can spare; the control's own
// time against it meets the aim (a control's share of at most a third of
// the whole) at a ratio of 0.5. Once with the default settings, once
// loading every visible chunk at once as render and flythrough do.
//
// Then as render draws: every visible chunk at once with the host's map
// tiles painted (and their chunks' heights read) ahead on its threads,
// counted in "tiles prepared" and "heights prepared", for the default view and one that
// reaches 20 km (909 chunks). These rows measure the host's share of the
// time to the settled view, its map and heights as the control waits for
// them, against the aim of at most half.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "bench/child_measurement.h"
#include "bench/floor_table.h"
#include "bench/sample_view.h"
#include "host/view/time_split.h"

namespace {

constexpr double kControlShareGoal = 1.0 / 3;
constexpr double kHostShareGoal = 0.5;
constexpr double kFarReach = 20000;  // metres

bench::Figures SettleFromInit(bool visibleChunksAtOnce,
                              bench::SampleView::Tiles tiles = bench::SampleView::Tiles::kWhenAsked,
                              std::optional<double> far = std::nullopt) {
  host::RenderOptions timed;
  timed.stats = true;
  timed.far = far;
  bench::SampleView view(timed, visibleChunksAtOnce, tiles);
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
          {"control share", split.ControlShare()},
          {"tile workers", static_cast<double>(view.binding().lookAheadWorkers())},
          {"tiles prepared", static_cast<double>(view.binding().tilesPrepared())},
          {"height calls", static_cast<double>(view.binding().heightCalls())},
          {"heights prepared", static_cast<double>(view.binding().heightsPrepared())}};
}

constexpr auto kAhead = bench::SampleView::Tiles::kAhead;

const bool kRegistered = bench::RegisterChildMeasurement("settle-default", [] { return SettleFromInit(false); }) &&
                         bench::RegisterChildMeasurement("settle-at-once", [] { return SettleFromInit(true); }) &&
                         bench::RegisterChildMeasurement("settle-ahead", [] { return SettleFromInit(true, kAhead); }) &&
                         bench::RegisterChildMeasurement("settle-far", [] {
                           return SettleFromInit(true, bench::SampleView::Tiles::kWhenAsked, kFarReach);
                         }) &&
                         bench::RegisterChildMeasurement("settle-far-ahead",
                                                         [] { return SettleFromInit(true, kAhead, kFarReach); });

bool Measure(benchmark::State& state, const char* measurement, bench::Figures& figures) {
  std::string error;
  for (auto _ : state) {
    const auto measured = bench::MeasureInChild(measurement, &error);
    if (!measured) {
      state.SkipWithError(error.c_str());
      return false;
    }
    figures = *measured;
  }
  for (const auto& [name, value] : figures) state.counters[name] = value;
  return true;
}

void BM_TimeToSettledView(benchmark::State& state, const char* measurement) {
  bench::Figures figures;
  if (!Measure(state, measurement, figures)) return;
  const double host = figures["map drawing s"] + figures["heights s"];
  const double control = figures["seconds"] - host;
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

// The row's figures: the host's seconds (its callbacks, waits for tiles
// painted ahead among them) and the whole time to the settled view; its
// ratio is the host's share of it.
void BM_HostShareOfSettledView(benchmark::State& state, const char* measurement) {
  bench::Figures figures;
  if (!Measure(state, measurement, figures)) return;
  const double host = figures["map drawing s"] + figures["heights s"];
  bench::ReportAgainstFloor(state, {host, figures["seconds"], bench::Ratio(host, figures["seconds"]), kHostShareGoal, "s"});
}
BENCHMARK_CAPTURE(BM_HostShareOfSettledView, tiles_when_asked, "settle-at-once")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostShareOfSettledView, tiles_ahead, "settle-ahead")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostShareOfSettledView, far_20km_tiles_when_asked, "settle-far")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostShareOfSettledView, far_20km_tiles_ahead, "settle-far-ahead")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
