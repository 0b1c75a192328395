// A settled frame of the control against the frame floor: the default
// sample view (1200 x 600, every loaded chunk) drawn by the control on the
// OpenGL module, present included, and the same scene drawn by the
// reference with raw OpenGL, measured in turn in the same iterations. The
// reference first proves it draws the control's picture: 0.1 % of the
// pixels or more differing fails the benchmark. The argument is the
// information display mode (0: none, 4: bearing and heights on a box).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "bench/allocation_count.h"
#include "bench/floor_table.h"
#include "bench/frame_scene.h"
#include "bench/reference_frame.h"
#include "bench/sample_view.h"
#include "control/terrain3d_ctrl_impl.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameGoal = 1.05;

// The rectangle where two pictures differ and the pixels of `with` there:
// the information box, when `without` is the same view without it.
std::optional<bench::Overlay> OverlayBetween(const platform::Bitmap& without, const platform::Bitmap& with) {
  bench::PixelRect box{with.width, with.height, 0, 0};
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      if (with.At(x, y) == without.At(x, y)) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  }
  if (box.right <= box.left) return std::nullopt;
  bench::Overlay overlay{box, {}};
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) overlay.pixels.push_back(with.At(x, y));
  return overlay;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_FrameAgainstFloor(benchmark::State& state) {
  try {
    bench::SampleView view;
    control::CTerrain3DCtrl& c = view.control();
    view.Settle();
    c.SetInfoDisplayMode(0);
    view.Redraw();
    const platform::Bitmap terrainOnly = view.picture();
    c.SetInfoDisplayMode(static_cast<std::int32_t>(state.range(0)));
    view.Redraw();
    const std::optional<bench::Overlay> overlay = OverlayBetween(terrainOnly, view.picture());

    bench::ReferenceContext context;
    bench::FrameScene scene = bench::CaptureScene(c);
    const std::size_t drawnChunks = scene.chunks.size();
    const auto floorFrame = bench::MakeReferenceFrame(context, std::move(scene), overlay ? &*overlay : nullptr);
    bench::ReferenceFrame& reference = *floorFrame;
    reference.Draw();
    const std::size_t differing = bench::DifferingPixels(view.picture().pixels, reference.pixels());
    const std::size_t total = view.picture().pixels.size();
    state.counters["differing pixels"] = static_cast<double>(differing);
    state.counters["chunks drawn"] = static_cast<double>(drawnChunks);
    if (differing * 1000 >= total) {
      state.SkipWithError("the floor does not draw the control's picture");
      return;
    }

    Clock::duration controlTime{}, floorTime{};
    std::uint64_t allocations = 0;
    for (auto _ : state) {
      // The module's context is made current outside the measured time,
      // as the reference's is (the available memory is asked of GL).
      control::ImplOf(c).Graphics().Device->GetAvailableTextureMem();
      const std::uint64_t allocated = bench::AllocationsSoFar();
      const Clock::time_point start = Clock::now();
      view.Redraw();
      const Clock::time_point controlEnd = Clock::now();
      allocations += bench::AllocationsSoFar() - allocated;
      context.MakeCurrent();
      const Clock::time_point floorStart = Clock::now();
      reference.Draw();
      const Clock::time_point end = Clock::now();
      controlTime += controlEnd - start;
      floorTime += end - floorStart;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocations a frame"] = static_cast<double>(allocations) / n;
    const double control = Milliseconds(controlTime) / n, floor = Milliseconds(floorTime) / n;
    bench::ReportAgainstFloor(state, {control, floor, bench::Ratio(control, floor), kFrameGoal, "ms"});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_FrameAgainstFloor)->ArgName("info_mode")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
