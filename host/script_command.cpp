// tolvex3d script: a container for the control, driven by a text script.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/binding/region_binding.h"
#include "host/cli/command_line.h"
#include "host/commands.h"
#include "host/region/region_data.h"
#include "host/script/control_site.h"
#include "host/script/script_callbacks.h"
#include "host/script/script_runner.h"
#include "host/script/type_listing.h"
#include "host/script_line/clock_text.h"
#include "platform/printable_text.h"

namespace host {
namespace {

// The default size and clock named here repeat those in Options, and the option names repeat the
// lists in Parse, so a change to one has to be made in the other too.
constexpr const char* kUsage =
    "usage: tolvex3d script [options] [FILE|-]\n"
    "       tolvex3d script --list [--progid PROGID]\n"
    "Creates the control the way a host does (by ProgID through the registry when\n"
    "it is registered there, else through DllGetClassObject of the module beside\n"
    "this program), sites it in a headless window on a clock that moves only when\n"
    "the script says, and runs the lines of FILE (or standard input) in order.\n"
    "\n"
    "  Method ARG ...   calls the method by name through GetIDsOfNames and Invoke.\n"
    "                   ARG is a JSON literal: 12 is I4, 1.5 or 1e3 is R8, \"text\"\n"
    "                   is BSTR, true/false is BOOL; & passes a variable of the\n"
    "                   type the type library declares, starting at 0 (&VALUE:\n"
    "                   at VALUE); $NAME a value the container has named ($host,\n"
    "                   $control: the window handles; paths made by !path).\n"
    "                   Prints {\"call\":...,\"result\":...,\"out\":{...}} or\n"
    "                   {\"call\":...,\"error\":\"DISP_E_...\",\"hresult\":...,\"arg\":N,\"line\":L}\n"
    "                   (arg counts the written arguments from 0).\n"
    "  !tick MS         lets MS milliseconds pass, delivering each tick and message\n"
    "  !settle [FRAMES] runs until no frame is pending (at most FRAMES, 20000)\n"
    "  !clock HH:MM:SS.mmm  sets the time of day at once, delivering nothing\n"
    "  !key down|up|tap KEY   a letter, a digit or a VK_ name\n"
    "  !foreground control|host|other|none   (other: a window of another process)\n"
    "  !mouse down|move|up X Y   the left button, in the control's window; outside\n"
    "                   its client area the control is told nothing, as no window\n"
    "                   system tells an uncaptured window, and a line says so\n"
    "  !focus lost      !activate      !size W H\n"
    "  !path NAME X,Y X,Y ...   a path to walk, named $NAME\n"
    "  !state           prints the eye: {\"state\":{\"x\":...,\"y\":...,\"height\":...,\n"
    "                   \"ground\":...,\"bearing\":...,\"pitch\":...,\"move_mode\":...,\n"
    "                   \"walking\":...,\"walked\":...}} (radians, metres)\n"
    "  !callbacks on|off   prints every host callback call as it happens\n"
    "  !snapshot FILE.png  saves the control window's picture\n"
    "  !verbs           prints the control's verbs: {\"verb\":{\"number\":...,\"name\":...}}\n"
    "  !verb properties|NUMBER   carries out a verb (DoVerb), for the container's\n"
    "                   window; Properties opens the property frame, and the line\n"
    "                   names its window, caption and pages\n"
    "  !frame ok|cancel|apply   clicks that button of the open property frame\n"
    "  !frame snapshot FILE.png saves the property frame's picture\n"
    "  # starts a comment.\n"
    "\n"
    "Exits 0 when every line ran, 1 when any failed (each failure is printed with\n"
    "its line number), 2 for bad arguments.\n"
    "\n"
    "  --list                prints the type library as JSON lines and exits\n"
    "  --progid PROGID       the class to create (default Tolvex3D.Terrain3DCtrl.1)\n"
    "  --size WxH            the control's window (default 1200x600)\n"
    "  --clock HH:MM:SS.mmm  the UTC time of day the clock starts at (default\n"
    "                        12:00:00.000)\n"
    "  --dem FILE            heights from an elevation raster GDAL reads instead of the\n"
    "                        sample, in its own system (UTM for longitude and latitude)\n"
    "  --map FILE            a map raster GDAL reads, placed by its georeferencing, else\n"
    "                        stretched over the heights' extent\n"
    "  --registry FILE       the registry store to look the ProgID up in\n"
    "The host answers heights and map tiles from the region in the control's\n"
    "coordinates (an origin near the region's centre, 0,0 for the sample), at the\n"
    "map scale of the script's Init call.\n";

// The initial values are the defaults that Parse leaves in place when an option is absent. A
// script of "-" means standard input, and an empty dem or map means that no such raster was given.
struct Options {
  std::string script = "-";
  bool list = false;
  std::string progId = TOLVEX3D_PROGID_TERRAIN3D;
  int width = 1200;
  int height = 600;
  platform::SystemTime clock{12, 0, 0, 0};
  std::string dem;
  std::string map;
};

// Throws UsageError for arguments that do not fit together or cannot be read. The registry path is
// not returned in Options but put into the environment of the process, so this has to run before
// the control is created by its ProgID.
Options Parse(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--progid", "--size", "--clock", "--dem", "--map", "--registry"}, {"--list"});
  Options o;
  if (line.positional().size() > 1) throw UsageError("one script at most, got " + line.positional()[1]);
  if (!line.positional().empty()) o.script = line.positional().front();
  o.list = line.Has("--list");
  o.progId = line.Value("--progid").value_or(o.progId);
  if (const auto size = line.Value("--size")) {
    // For "800x600" the x is at 3, which gives 800 from the text before it and 600 from the text
    // after it. A capital X is not accepted.
    const std::size_t x = size->find('x');
    if (x == std::string::npos) throw UsageError("--size: expected WxH, got '" + *size + "'");
    const long long w = ParseInteger(size->substr(0, x), "--size");
    const long long h = ParseInteger(size->substr(x + 1), "--size");
    // The range is checked while the values are still long long, so the casts to int below cannot
    // cut off a larger number.
    if (w < 1 || h < 1 || w > 8192 || h > 8192) throw UsageError("--size: each side from 1 to 8192");
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
  }
  if (const auto clock = line.Value("--clock")) {
    const auto t = ParseClockText(*clock);
    if (!t) throw UsageError("--clock: expected HH:MM:SS.mmm, got '" + *clock + "'");
    o.clock = *t;
  }
  o.dem = line.Value("--dem").value_or("");
  o.map = line.Value("--map").value_or("");
  if (!o.map.empty() && o.dem.empty()) throw UsageError("--map needs --dem: the map lies over the heights");
  // The final 1 lets the option replace a value that the environment already has.
  if (const auto registry = line.Value("--registry")) setenv("TOLVEX3D_REGISTRY", registry->c_str(), 1);
  return o;
}

// The region the host answers from, bound at the scale of the last Init.
class ScriptRegion {
 public:
  // The aspect is width over height, 2 for the default 1200 by 600; the max keeps the divisor from
  // being 0. Binding here at the default scale means there is a region to answer from even before
  // a script calls Init.
  explicit ScriptRegion(const Options& o)
      : data_(Request(o)), aspect_(static_cast<double>(o.width) / std::max(o.height, 1)) {
    Bind(kDefaultPixelsPerKm);
  }
  // Init's second argument is the map's pixels per kilometre. Tiles are
  // painted ahead for the control's default reach (a fifth of the default
  // map scale): the host does not see the settings a script's control
  // reads, and a reach unlike it only prepares fewer of the tiles asked.
  void Bind(double pixelsPerKm) {
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    // Returning before the reset keeps the previous binding in use.
    if (!(pixelsPerKm > 0)) return;
    // The old binding ends before the new one is built, so the two never exist side by side.
    binding_.reset();
    LookAhead ahead;
    ahead.view = ViewShape{kDefaultReach, aspect_};
    // The binding takes metres per pixel, the inverse of Init's unit: 400 pixels per kilometre
    // become 1000 / 400 = 2.5 metres.
    binding_.emplace(data_.heights(), data_.map(), 1000.0 / pixelsPerKm, RegionBinding::Timing::Off, ahead);
  }
  // Reads the optional without a check. That holds because the constructor binds at a positive
  // scale, and a Bind with an unusable scale leaves the binding as it was.
  MapPoint origin() const { return binding_->origin(); }

 private:
  static constexpr double kDefaultPixelsPerKm = 400;
  static constexpr double kDefaultReach = 25000.0 / 5;
  // Static because it runs in the initializer of data_, before the other members exist.
  static RegionRequest Request(const Options& o) {
    RegionRequest request;
    request.dem = o.dem;
    request.map = o.map;
    return request;
  }
  // The order of these members matters: data_ is filled before the constructor's Bind takes
  // heights and map from it, and binding_, declared last, is destroyed before the data it was
  // built from.
  RegionData data_;
  double aspect_;
  std::optional<RegionBinding> binding_;
};

// Returns 0 when every line ran or the listing succeeded, and 1 when lines failed; unusable
// arguments and an unreadable script leave as UsageError. The script is opened before the region
// and the control are set up, so a wrong path is reported without that work. Standard output
// carries the JSON lines, while notes and the summary go to standard error.
int RunScript(const std::vector<std::string>& args) {
  const Options o = Parse(args);
  std::ifstream file;
  // With --list a script named on the command line is neither opened nor run.
  if (!o.list && o.script != "-") {
    // A folder opens as a stream that reads nothing.
    std::error_code error;
    // The error_code form does not throw. A path that does not exist gives false here and is then
    // reported by the failed open below.
    if (std::filesystem::is_directory(o.script, error))
      throw UsageError("cannot read the script " + o.script + ": it is a folder");
    file.open(o.script);
    if (!file) throw UsageError("cannot read the script " + o.script);
  }

  // Declared before the site and the runner, so it is destroyed after both; the runner's hook
  // holds a reference to it.
  ScriptRegion region(o);
  ControlSite site(o.progId, o.width, o.height, o.clock, std::cerr);
  // Missing callbacks are worth a note but do not stop the run.
  if (const std::string missing = RegisterScriptCallbacks(site.module()); !missing.empty()) {
    std::cerr << "script: note: " << platform::PrintableText(site.module().path()) << " has no " << missing << '\n';
  }
  if (o.list) {
    const HRESULT hr = ListTypeLibrary(site.dispatch(), std::cout);
    if (hr != S_OK) throw std::runtime_error("the control's type information could not be read");
    return 0;
  }
  // Scripts give positions in the control's coordinates, so the user needs this offset to relate
  // them to the raster: the raster point printed here is 0,0 for the script.
  if (!o.dem.empty()) {
    std::cerr << "script: the control's coordinates have their origin at (" << region.origin().x << ", "
              << region.origin().y << ") of the raster's\n";
  }

  ScriptRunner runner(site, std::cout, std::cerr);
  // The runner calls this before Init reaches the control, so the region already has the new scale
  // when the control starts asking for tiles.
  runner.OnInit([&region](double pixelsPerKm) { region.Bind(pixelsPerKm); });
  // Both choices convert to a reference to std::istream, so neither stream is copied.
  const std::vector<int> failed = runner.Run(o.script == "-" ? std::cin : file);
  PrintCallbacks(nullptr);
  if (failed.empty()) return 0;
  std::cerr << "script: " << failed.size() << (failed.size() == 1 ? " line" : " lines") << " failed:";
  for (const int line : failed) std::cerr << ' ' << line;
  std::cerr << '\n';
  return 1;
}

}  // namespace

Command ScriptCommand() {
  return {"script", "drive the control from a text script, as a host does", kUsage, &RunScript};
}

}  // namespace host
