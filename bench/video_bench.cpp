// A fly-through frame written into a video: the eye steps forward over the
// default sample view (1200 x 600, every visible chunk loaded at once, as
// flythrough draws), the view settles, and the picture goes to the encoder.
// One run is a clip of four seconds at 25 frames a second, so that the
// encoder's look-ahead, drained when the file is finished, is spread over
// as many frames as a short video has. The row is the frame with its
// encoding against the frame alone, which no video can spare; the ratio is
// the encoder's share of the whole, its goal that a video at most doubles
// the time of the flight.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <string>

#include "bench/floor_table.h"
#include "bench/run_options.h"
#include "bench/sample_view.h"
#include "host/video/video_file.h"
#include "support/temp_folder.h"

namespace {

constexpr double kEncoderShareGoal = 0.5;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_VideoFrame(benchmark::State& state, const char* name) {
  try {
    bench::SampleView view({}, true);
    view.Settle();
    TempFolder folder;
    const host::RenderOptions& o = view.options();
    host::VideoFile video(folder.PathOf(name), {o.width, o.height, 25, std::nullopt});
    const long long frames = bench::Quick() ? 5 : 100;
    double drawing = 0, encoding = 0;
    for (auto _ : state) {
      for (long long i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        view.control().MoveForward();
        view.Settle();
        drawing += Since(start);
        start = std::chrono::steady_clock::now();
        video.Add(view.picture());
        encoding += Since(start);
      }
      const auto start = std::chrono::steady_clock::now();
      video.Finish();
      encoding += Since(start);
    }
    const double frame = (drawing + encoding) / static_cast<double>(frames);
    const double draw = drawing / static_cast<double>(frames);
    state.counters["encode ms"] = encoding / static_cast<double>(frames);
    bench::ReportAgainstFloor(state, {frame, draw, bench::Ratio(encoding, drawing + encoding), kEncoderShareGoal, "ms"});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK_CAPTURE(BM_VideoFrame, h264_mp4, "flight.mp4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoFrame, vp9_webm, "flight.webm")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoFrame, gif, "flight.gif")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
