// Idle: the settled default sample view in the window of "tolvex3d view"
// on the real-time backend (SDL, its windowless "dummy" video driver unless
// SDL_VIDEODRIVER names another), left alone for 10 seconds (1 with
// --quick). The figure is the process's CPU time over the wall time; the
// aim is at most 0.5 % of one core.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>

#include "bench/floor_table.h"
#include "bench/run_options.h"
#include "host/binding/region_binding.h"
#include "host/view/region_setup.h"
#include "host/viewer/viewer_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kIdleGoal = 0.005;
constexpr auto kMostSettling = std::chrono::seconds(120);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_IdleSettledView(benchmark::State& state) {
  try {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string why;
    const std::unique_ptr<platform::DesktopWindowSystem> windows = platform::DesktopWindowSystem::Open(&why);
    if (!windows) throw std::runtime_error("no SDL video: " + why);
    const host::RenderOptions o;
    const host::Region region = host::LoadRegion(o, "tolvex-bench");
    const host::RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm);
    host::ViewerWindow viewer(*windows, o, binding);
    if (!viewer.ok()) throw std::runtime_error("no window: " + windows->lastError());
    control::CTerrain3DCtrl& c = viewer.control();
    // Settles sooner; a settled control idles the same however it loaded.
    c.LoadVisibleChunksAtOnce();
    if (const auto failure = host::StartView(c, o, region, binding, "bench")) throw std::runtime_error(*failure);
    viewer.Watch();
    const Clock::time_point settling = Clock::now();
    windows->Turn(0);
    while (c.FramePending() && Clock::now() - settling < kMostSettling) windows->Turn();
    if (c.FramePending()) throw std::runtime_error("the view did not settle");

    const auto idle = std::chrono::seconds(bench::Quick() ? 1 : 10);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
      const double cpuStart = CpuSeconds();
      const Clock::time_point start = Clock::now(), end = start + idle;
      for (Clock::time_point now = start; now < end; now = Clock::now())
        windows->Turn(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
      cpu += CpuSeconds() - cpuStart;
      wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["frames drawn"] = c.Stats().framesDrawn;
    bench::ReportAgainstFloor(state, {cpu, wall, bench::Ratio(cpu, wall), kIdleGoal, "s"});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_IdleSettledView)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
