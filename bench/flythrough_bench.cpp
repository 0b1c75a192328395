// Fly-through throughput: tolvex3d flythrough writing PNG frames of the
// sample region at 1200 x 600, against the frame floor's rate (the settled
// default view drawn with raw OpenGL, as the frame row measures it). The
// row is the milliseconds a frame of the command's extra frames against
// the floor's frame, goal 2 (at least half the floor's rate).
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>

#include "bench/floor_table.h"
#include "bench/flythrough_run.h"
#include "bench/frame_scene.h"
#include "bench/reference_frame.h"
#include "bench/run_options.h"
#include "bench/sample_view.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFlythroughGoal = 2.0;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_FlythroughPngFrames(benchmark::State& state) {
  try {
    // The floor's frame, on the default view.
    bench::SampleView view({}, true);
    view.Settle();
    bench::ReferenceContext context;
    const auto floorFrame = bench::MakeReferenceFrame(context, bench::CaptureScene(view.control()), nullptr);
    bench::ReferenceFrame& reference = *floorFrame;
    reference.Draw();
    constexpr int kFloorFrames = 20;
    const Clock::time_point floorStart = Clock::now();
    for (int i = 0; i < kFloorFrames; ++i) reference.Draw();
    const double floor = Milliseconds(Clock::now() - floorStart) / kFloorFrames;

    const TempFolder folder;
    double frame = 0;
    for (auto _ : state) {
      frame = bench::FlythroughFrameMs(folder, {"--out", folder.PathOf("frames")}, bench::Quick() ? 4 : 100);
    }
    state.counters["frames a second"] = 1000.0 / frame;
    state.counters["floor frames a second"] = 1000.0 / floor;
    bench::ReportAgainstFloor(state, {frame, floor, bench::Ratio(frame, floor), kFlythroughGoal, "ms"});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_FlythroughPngFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
