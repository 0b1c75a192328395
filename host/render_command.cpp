// The "render" command: one view of the region drawn by the control itself,
// headless, saved as a PNG.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "control/module_state.h"
#include "platform/file_output.h"
#include "platform/printable_text.h"
#include "platform/shared_file.h"
#include "region/ascii_grid.h"
#include "region/image_map.h"
#include "region/png_file.h"
#include "region/sample_landscape.h"
#include "region/topographic_map.h"
#include "view/region_binding.h"
#include "view/render_options.h"
#include "view/view_session.h"

namespace host {
namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// One line, so that scripts can take it as one: the control's error texts
// carry their own line breaks. Messages quote the grid and image files,
// whose bytes must not reach the terminal as control codes.
int Fail(std::string message) {
  for (char& c : message)
    if (c == '\n') c = ' ';
  std::fprintf(stderr, "render: %s\n", platform::PrintableText(message).c_str());
  return 1;
}

// Names from the command line, as the messages show them.
std::string Shown(const std::string& name) { return platform::PrintableText(name); }

// Init takes the eye in whole metres; one beyond the 32-bit range is held
// at its end, and the control's own range check judges it.
std::int32_t WholeMetres(double metres) {
  const double rounded = std::round(metres);
  if (!(rounded > INT32_MIN)) return INT32_MIN;
  return rounded < INT32_MAX ? static_cast<std::int32_t>(rounded) : INT32_MAX;
}

int RunRender(const std::vector<std::string>& args) {
  const RenderOptions o = ParseRenderOptions(args);

  std::unique_ptr<HeightSource> heights;
  std::unique_ptr<MapPainter> map;
  try {
    if (o.dem.empty()) {
      heights = std::make_unique<SampleLandscape>();
    } else {
      heights = std::make_unique<AsciiGrid>(AsciiGrid::Load(o.dem));
    }
    if (o.map.empty()) {
      map = std::make_unique<TopographicMap>(*heights);
    } else {
      map = std::make_unique<ImageMap>(LoadPng(o.map), heights->extent());
    }
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // Checked before a whole render is spent on a mistyped path; nothing is
  // created or opened yet, so a pipe's reader sees only the picture.
  if (std::string error; !platform::CanWriteOutput(o.out, &error)) return Fail(error);
  // The control takes a missing settings file as all defaults; a typo in
  // the path deserves a word.
  if (!o.ini.empty() && !platform::ReadWholeFile(o.ini)) {
    std::fprintf(stderr, "render: note: cannot read %s; every setting takes its default\n", Shown(o.ini).c_str());
  }

  const Extent extent = heights->extent();
  const double eyeX = o.eyeX.value_or(extent.CentreX());
  const double eyeY = o.eyeY.value_or(extent.CentreY());
  const double metresPerPixel = 1000.0 / o.pixelsPerKm;
  const RegionBinding binding(*heights, *map, metresPerPixel);
  // The control sees coordinates local to the binding's origin; the user
  // sees only real ones.
  const MapPoint eye = binding.ToControl({eyeX, eyeY});
  std::fprintf(stderr, "render: %s, eye at (%.1f, %.1f), %.1f m above the ground, bearing %.1f, pitch %.1f, %dx%d\n",
               o.dem.empty() ? "built-in sample region" : Shown(o.dem).c_str(), eyeX, eyeY, o.heightAboveGround,
               o.bearingDegrees, o.pitchDegrees, o.width, o.height);

  ViewSession session(o.width, o.height);
  control::CTerrain3DCtrl& c = session.control();
  const std::int32_t started =
      c.Init(o.mapType.c_str(), o.pixelsPerKm, o.mapScale, o.ini.c_str(), o.section.c_str(), WholeMetres(eye.x),
             WholeMetres(eye.y));
  if (started != 0) {
    return Fail("the graphics start failed (Init returned " + std::to_string(started) +
                "): " + control::Module().LastErrorText);
  }
  if (o.sky) c.SetSkyColour(o.sky->red, o.sky->green, o.sky->blue);
  if (o.sunDegrees) c.SetSunAngle(*o.sunDegrees);
  if (o.infoMode) c.SetInfoDisplayMode(*o.infoMode);
  if (o.exaggeration) c.SetVertExageration(*o.exaggeration);
  const double bearing = o.bearingDegrees * kDegrees;
  c.SetCameraFromTwoPoints(eye.x, eye.y, eye.x + std::sin(bearing), eye.y + std::cos(bearing), o.heightAboveGround);
  c.SetPositionValues(bearing, o.pitchDegrees * kDegrees, o.heightAboveGround);

  std::fprintf(stderr, "render: drawing until the view has settled (at most %lld frames)\n", o.frames);
  const long long frames = session.DrawUntilSettled(o.frames);
  if (!c.IsInitialised()) return Fail("drawing stopped: " + control::Module().LastErrorText);
  std::fprintf(stderr, "render: %zu chunks loaded in %lld frames%s (%lld height and %lld map-tile calls)\n",
               c.terrain().Chunks.size(), frames, c.FramePending() ? ", stopped at the --frames limit" : "",
               binding.heightCalls(), binding.tileCalls());
  if (const std::optional<EyeReport> report = binding.lastReport()) {
    std::fprintf(stderr, "render: the control reports the eye at (%.1f, %.1f), %.1f m above the ground\n",
                 report->eye.x, report->eye.y, report->heightAboveGround);
  }

  const std::int32_t presentedBefore = c.framesPresented();
  if (session.Print(o.out, o.width, o.height)) {
    if (control::Module().PrintResult != 0) return Fail("the control could not write " + o.out);
    std::fprintf(stderr, "render: wrote %s\n", Shown(o.out).c_str());
    return 0;
  }
  // Only a frame that reached the window leaves a picture there; while the
  // device is lost, none does and the window holds nothing of the view.
  if (c.framesPresented() == presentedBefore) return Fail("the graphics device was lost and did not come back");
  // The map type "Mini" draws only a notice frame and keeps the request
  // pending, so the window's own picture is what there is to save.
  const platform::Bitmap* picture = session.WindowPicture();
  if (!picture) return Fail("the control's window is gone");
  try {
    SavePng(o.out, *picture);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  std::fprintf(stderr, "render: no frame took the print request (map type \"%s\"); saved the window's picture to %s\n",
               Shown(o.mapType).c_str(), Shown(o.out).c_str());
  return 0;
}

}  // namespace

Command RenderCommand() {
  return Command{"render", "render one view of the region to a PNG file", kRenderUsage, &RunRender};
}

}  // namespace host
