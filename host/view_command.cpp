// The "view" command: the control in a real window, flown with the keys and
// the mouse, on the real clock, until the window is closed or Esc is
// pressed.
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/binding/region_binding.h"
#include "host/cli/command_line.h"
#include "host/commands.h"
#include "host/view/region_setup.h"
#include "host/view/render_options.h"
#include "host/viewer/viewer_window.h"
#include "platform/desktop_window_system.h"

namespace host {
namespace {

// stat follows links, so a link to a folder counts as one; a path that cannot be looked up does
// not.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int RunView(const std::vector<std::string>& args) {
  const RenderOptions o = ParseViewOptions(args);
  if (!IsFolder(o.pictures)) throw UsageError("--pictures: " + o.pictures + " is not a folder");

  // The display is tried before the region is loaded, so that a missing one is told without
  // waiting for the data.
  std::string why;
  const std::unique_ptr<platform::DesktopWindowSystem> windows = platform::DesktopWindowSystem::Open(&why);
  if (!windows) {
    return Fail("view", "no display to open a window on (" + why +
                        "); 'tolvex3d render --out FILE.png' draws the view without one");
  }

  // Declared outside the try because the binding and the viewer below use it until the command
  // returns.
  Region region;
  try {
    region = LoadRegion(o, "view");
  } catch (const std::exception& e) {
    return Fail("view", e.what());
  }
  // The scale is handed over as metres a pixel: 200 pixels per km become 5.
  const RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm, RegionBinding::Timing::Off,
                              LookAheadFor(o, region));

  // Made after the window system and the binding, both of which it keeps by reference, and so
  // destroyed before them.
  ViewerWindow viewer(*windows, o, binding);
  if (!viewer.ok()) return Fail("view", "cannot open a window: " + windows->lastError());
  if (const std::optional<std::string> failure = StartView(viewer.control(), o, region, binding, "view")) {
    return Fail("view", *failure);
  }
  // Only now, as Watch needs a started control: its timer would otherwise report an uninitialised
  // one as stopped.
  viewer.Watch();
  std::fprintf(stderr, "view: %s, eye at (%.1f, %.1f); Esc quits\n",
               o.dem.empty() ? "built-in sample region" : o.dem.c_str(), region.eyeX, region.eyeY);
  const int status = windows->Run();
  // When the binding fails, the viewer ends the loop without giving the reason, so it is told
  // here, ahead of the loop's own status.
  if (const std::optional<std::string> failure = binding.failure()) return Fail("view", *failure);
  return status;
}

}  // namespace

Command ViewCommand() {
  return Command{"view", "fly over the region in a window", ViewUsage(), &RunView};
}

}  // namespace host
