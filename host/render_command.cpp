// The "render" command: one view of the region drawn by the control itself,
// headless, saved as a PNG.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/binding/region_binding.h"
#include "host/commands.h"
#include "host/region/png_file.h"
#include "host/view/region_setup.h"
#include "host/view/render_options.h"
#include "host/view/time_split.h"
#include "host/view/view_session.h"
#include "platform/file_output.h"

namespace host {
namespace {

constexpr const char* kCommand = "render";

int RunRender(const std::vector<std::string>& args) {
  const RenderOptions o = ParseRenderOptions(args);

  Region region;
  try {
    region = LoadRegion(o, kCommand);
  } catch (const std::exception& e) {
    return Fail(kCommand, e.what());
  }
  // Checked before a whole render is spent on a mistyped path; nothing is
  // created or opened yet, so a pipe's reader sees only the picture.
  if (std::string error; !platform::CanWriteOutput(o.out, &error)) return Fail(kCommand, error);

  const double metresPerPixel = 1000.0 / region.pixelsPerKm;
  const RegionBinding binding(region.heights(), region.map(), metresPerPixel,
                              o.stats ? RegionBinding::Timing::On : RegionBinding::Timing::Off, LookAheadFor(o, region));
  std::fprintf(stderr, "render: %s, eye at (%.1f, %.1f), %.1f m above the ground, bearing %.1f, pitch %.1f, %dx%d\n",
               o.dem.empty() ? "built-in sample region" : Shown(o.dem).c_str(), region.eyeX, region.eyeY,
               o.heightAboveGround, o.bearingDegrees, o.pitchDegrees, o.width, o.height);

  ViewSession session(o.width, o.height);
  control::CTerrain3DCtrl& c = session.control();
  // Only the settled picture is kept: the frames on the way need not show
  // the view filling in.
  c.LoadVisibleChunksAtOnce();
  const auto started = std::chrono::steady_clock::now();
  if (const std::optional<std::string> failure = StartView(c, o, region, binding, kCommand)) return Fail(kCommand, *failure);

  std::fprintf(stderr, "render: drawing until the view has settled (at most %lld frames)\n", o.frames);
  const long long frames = session.DrawUntilSettled(o.frames);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (const std::optional<std::string> failure = binding.failure()) return Fail(kCommand, *failure);
  if (!c.IsInitialised()) return Fail(kCommand, "drawing stopped: " + c.LastErrorText());
  const control::ControlStats stats = c.Stats();
  std::fprintf(stderr, "render: %zu chunks loaded in %lld frames%s (%lld height and %lld map-tile calls)\n",
               stats.chunksLoaded, frames, c.FramePending() ? ", stopped at the --frames limit" : "",
               binding.heightCalls(), binding.tileCalls());
  if (o.stats) {
    const TimeSplit split = SplitTime(stats.times, binding, seconds, frames, stats.chunksLoaded);
    std::fprintf(stderr, "%s\n", TimeSplitJson(split).c_str());
  }
  if (const std::optional<EyeReport> report = binding.lastReport()) {
    std::fprintf(stderr, "render: the control reports the eye at (%.1f, %.1f), %.1f m above the ground\n",
                 report->eye.x, report->eye.y, report->heightAboveGround);
  }

  const std::int32_t presentedBefore = c.Stats().framesPresented;
  if (session.Print(o.out, o.width, o.height)) {
    if (c.PrintResult() != 0) return Fail(kCommand, "the control could not write " + o.out);
    std::fprintf(stderr, "render: wrote %s\n", Shown(o.out).c_str());
    if (const platform::Bitmap* picture = session.WindowPicture()) {
      if (const std::optional<std::string> why = NoGroundReason(*picture, c.SkyClearColour(), o, region)) {
        std::fprintf(stderr, "render: %s\n", why->c_str());
      }
    }
    return 0;
  }
  // Only a frame that reached the window leaves a picture there; while the
  // device is lost, none does and the window holds nothing of the view.
  if (c.Stats().framesPresented == presentedBefore) return Fail(kCommand, "the graphics device was lost and did not come back");
  // The map type "Mini" draws only a notice frame and keeps the request
  // pending, so the window's own picture is what there is to save.
  const platform::Bitmap* picture = session.WindowPicture();
  if (!picture) return Fail(kCommand, "the control's window is gone");
  try {
    SavePng(o.out, *picture);
  } catch (const std::exception& e) {
    return Fail(kCommand, e.what());
  }
  std::fprintf(stderr, "render: no frame took the print request (map type \"%s\"); saved the window's picture to %s\n",
               Shown(o.mapType).c_str(), Shown(o.out).c_str());
  return 0;
}

}  // namespace

Command RenderCommand() {
  return Command{"render", "render one view of the region to a PNG file", RenderUsage(), &RunRender};
}

}  // namespace host
