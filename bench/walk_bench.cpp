// One walk step (advance and placement) on paths of growing length: it runs
// on every timer tick of a walking control.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "navigation/camera.h"
#include "navigation/walk.h"

namespace {

void BM_WalkStep(benchmark::State& state) {
  navigation::Camera camera(navigation::CameraHost{[](double x, double y) { return 0.01 * x + 0.02 * y; },
                                                   [](double, double, double, double, double) {},
                                                   [](double, double) {}});
  double now = 43200.0;
  navigation::Walk walk(camera, [&now] { return now; });
  // A winding track with a point every 10 m.
  std::vector<navigation::PathPoint> points;
  for (long i = 0; i < state.range(0); ++i) {
    const double t = static_cast<double>(i) * 0.01;
    points.push_back({1000 * t + 50 * std::sin(5 * t), 20 * t + 50 * std::cos(3 * t)});
  }
  walk.SetPathToWalk(points);
  walk.SetWalkSpeed(0, 2);  // held halfway, so every step works on the whole path
  walk.WalkLengthDone = walk.PathLength() / 2;
  walk.StartWalk();
  for (auto _ : state) {
    now += 0.001;
    walk.AdvanceWalk();
    benchmark::DoNotOptimize(camera.State().EyeX);
  }
}
BENCHMARK(BM_WalkStep)->Arg(100)->Arg(10000)->Arg(100000);

}  // namespace
