// A fly-through written into a video: tolvex3d flythrough over the sample
// region at 1200 x 600, its pictures encoded on the encoder's thread while
// the next frames are drawn, as users run it. The floor is the drawing
// alone: the default sample view stepping forward and settling each frame
// (every visible chunk loaded at once, as flythrough draws). The ratio is
// the encoder's share of the whole, the time a frame takes beyond its
// drawing over the frame's time; its goal that a video at most doubles the
// time of the flight. One run is four seconds at 25 frames a second, so
// that the encoder's look-ahead, drained when the file is finished, is
// spread over as many frames as a short video has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "bench/floor_table.h"
#include "bench/flythrough_run.h"
#include "bench/run_options.h"
#include "bench/sample_view.h"
#include "support/temp_folder.h"

namespace {

constexpr double kEncoderShareGoal = 0.5;

void BM_VideoFrame(benchmark::State& state, const char* name) {
  try {
    const long long frames = bench::Quick() ? 5 : 100;
    bench::SampleView view({}, true);
    view.Settle();
    const auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < frames; ++i) {
      view.control().MoveForward();
      view.Settle();
    }
    const double draw =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(frames);

    const TempFolder folder;
    double frame = 0;
    for (auto _ : state) frame = bench::FlythroughFrameMs(folder, {"--video", folder.PathOf(name)}, frames);
    const double share = std::max(0.0, frame - draw) / frame;
    state.counters["beyond drawing ms"] = std::max(0.0, frame - draw);
    bench::ReportAgainstFloor(state, {frame, draw, share, kEncoderShareGoal, "ms"});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK_CAPTURE(BM_VideoFrame, h264_mp4, "flight.mp4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoFrame, vp9_webm, "flight.webm")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoFrame, gif, "flight.gif")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
