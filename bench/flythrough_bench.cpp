// Fly-through throughput: tolvex3d flythrough writing PNG frames of the
// sample region at 1200 x 600, against the frame floor's rate (the settled
// default view drawn with raw OpenGL, as the frame row measures it). The
// command runs in process twice, for one frame and for one plus N, so that
// its start (the region, the first settled view) drops out of the
// difference; the row is the milliseconds a frame of the second run's
// extra frames against the floor's frame, goal 2 (at least half the
// floor's rate).
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/floor_table.h"
#include "bench/frame_scene.h"
#include "bench/reference_frame.h"
#include "bench/run_options.h"
#include "bench/sample_view.h"
#include "host/commands.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFlythroughGoal = 2.0;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The milliseconds the flythrough command takes for frames frames.
double Flythrough(const TempFolder& folder, const std::string& path, long long frames) {
  const std::vector<std::string> args = {"--path", path, "--out", folder.PathOf("frames"), "--size", "1200x600",
                                         "--fps", "25", "--max-frames", std::to_string(frames), "--overwrite"};
  for (const host::Command& command : host::Commands()) {
    if (std::string(command.name) != "flythrough") continue;
    const Clock::time_point start = Clock::now();
    if (command.run(args) != 0) throw std::runtime_error("flythrough failed");
    return Milliseconds(Clock::now() - start);
  }
  throw std::runtime_error("no flythrough command");
}

void BM_FlythroughPngFrames(benchmark::State& state) {
  try {
    // The floor's frame, on the default view.
    bench::SampleView view({}, true);
    view.Settle();
    bench::ReferenceContext context;
    bench::ReferenceFrame reference(context, bench::CaptureScene(view.control()), nullptr);
    reference.Draw();
    constexpr int kFloorFrames = 20;
    const Clock::time_point floorStart = Clock::now();
    for (int i = 0; i < kFloorFrames; ++i) reference.Draw();
    const double floor = Milliseconds(Clock::now() - floorStart) / kFloorFrames;

    const TempFolder folder;
    // North along the default eye's crest, then east: 200 m/s.
    const std::string path = folder.Write("walk.txt", "20250 20250\n20250 22250\n21250 22250\n");
    const long long extra = bench::Quick() ? 4 : 100;
    double frame = 0;
    for (auto _ : state) {
      const double one = Flythrough(folder, path, 1);
      const double many = Flythrough(folder, path, 1 + extra);
      frame = (many - one) / static_cast<double>(extra);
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
