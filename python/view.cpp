/*
 * Gives Python a view whose work is done by a ViewCore on the control thread. Methods convert
 * their arguments while the interpreter's lock is held, pass the work to RunReleased, and build
 * Python results or raise errors once it returns. Properties and keywords become command-line
 * arguments for the shared parser, so both routes accept the same values. A Flight is an iterator
 * over one walk of a View: it starts the walk when made, then asks the view for frames by number.
 */
#include "view.h"

#include <pybind11/stl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "control_thread.h"
#include "errors.h"
#include "host/region/gpx_path.h"
#include "host/region/png_file.h"
#include "host/view/walk_plan.h"
#include "options.h"

namespace tolvex_python {

namespace py = pybind11;

namespace {

// Tests the variant's alternatives in turn; a value that holds none of the four becomes None.
py::object Value(const AutomationValue& value) {
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return py::int_(*whole);
  if (const auto* real = std::get_if<double>(&value)) return py::float_(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return py::str(*text);
  if (const auto* flag = std::get_if<bool>(&value)) return py::bool_(*flag);
  return py::none();
}

// Converts one call argument, with its index from zero for the error message. Integers beyond 64
// bits, such as 2**70, fail the first cast and go on as doubles.
AutomationValue Argument(const py::handle& value, std::size_t index) {
  // bool first: True is an int to Python.
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>();
  if (py::isinstance<py::int_>(value)) {
    try {
      return value.cast<std::int64_t>();
    } catch (const py::cast_error&) {
      return value.cast<double>();  // beyond 64 bits: the method's coercion judges it
    }
  }
  if (py::isinstance<py::float_>(value)) return value.cast<double>();
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  throw PackageError(PackageError::Kind::kType, "argument " + std::to_string(index) +
                                                    ": expected an int, float, str or bool, not " +
                                                    py::type::of(value).attr("__name__").cast<std::string>());
}

// A property's name from its option's: "--eye-lonlat" is eye_lonlat.
std::string PythonName(const char* option) {
  // Skips the two leading dashes, so the option must begin with them.
  std::string name = option + 2;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

std::string PathText(const py::handle& path) {
  return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

}  // namespace

// Parses everything before the core is made, so a bad option or a warning raised as an error
// leaves nothing on the control thread to undo.
View::View(std::shared_ptr<Terrain> terrain, int width, int height, const py::object& settings, const py::dict& options)
    : terrain_(std::move(terrain)), width_(width), height_(height) {
  std::vector<std::string> args{"--size", std::to_string(width) + "x" + std::to_string(height)};
  AddArgument(args, "--ini", settings);
  // A copy, because stats is popped from it below and the caller's own dictionary must keep its
  // entry. PyDict_Copy returns a new reference, which the handle takes over.
  py::dict keywords = py::reinterpret_steal<py::dict>(PyDict_Copy(options.ptr()));
  // Render's --stats: the callbacks are timed only for a view that tells
  // where its time went.
  const bool stats = keywords.contains("stats") && py::bool_(keywords.attr("pop")("stats")).cast<bool>();
  const std::vector<std::string> more = ViewArguments(keywords);
  args.insert(args.end(), more.begin(), more.end());
  host::RenderOptions o = ParseOptions(args);
  // Set by hand after parsing, since stats was taken out of the keywords and did not reach the
  // parser.
  o.stats = stats;
  // The control takes a settings file it cannot read as all defaults; a
  // typo in the path deserves a word.
  if (struct stat info{}; !o.ini.empty() && stat(o.ini.c_str(), &info) != 0) {
    const std::string note = "cannot read " + o.ini + "; every setting takes its default";
    if (PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 2) != 0) throw py::error_already_set();
  }
  // The core keeps a reference to the terrain's data, which terrain_ keeps alive for as long as
  // the view exists.
  RunReleased([&] { core_ = std::make_unique<ViewCore>(terrain_->data(), std::move(o)); });
}

// The core goes first, on its own thread, while terrain_ still holds the data it refers to.
View::~View() {
  ReleaseOnControlThread([this] { core_.reset(); });
}

// Rows come first, as NumPy pictures have them: a view 640 wide and 480 high gives shape (480,
// 640, 3). The new array is contiguous, which lets the core fill it through one advancing pointer.
py::array_t<std::uint8_t> View::NewPicture() const {
  return py::array_t<std::uint8_t>(
      {static_cast<py::ssize_t>(height_), static_cast<py::ssize_t>(width_), py::ssize_t{3}});
}

py::array_t<std::uint8_t> View::Render() {
  py::array_t<std::uint8_t> picture = NewPicture();
  // The pointer is taken while the lock is held. The core then writes without it, which is sound
  // because no Python code has seen the array yet and the local handle keeps it alive.
  std::uint8_t* rgb = picture.mutable_data();
  RunReleased([&] { core_->Render(rgb); });
  return picture;
}

void View::Save(const py::object& path) {
  const std::string file = PathText(path);
  try {
    RunReleased([&] { core_->Save(file); });
  } catch (const host::ImageError&) {
    // A folder that is not there is the usual reason.
    RethrowForFiles({std::filesystem::path(file).parent_path().string()});
  }
}

// Both values are copied in one piece of work, and the errors are raised after it. Zero seconds is
// the mark of a view that has not rendered. The split passes through JSON text to become a plain
// dictionary.
py::dict View::Stats() const {
  bool kept = false;
  host::TimeSplit split;
  RunReleased([&] {
    kept = core_->options().stats;
    split = core_->stats();
  });
  if (!kept) throw PackageError(PackageError::Kind::kError, "stats() needs a view made with stats=True");
  if (split.seconds == 0) {
    throw PackageError(PackageError::Kind::kError, "stats() tells of the last render, and this view has not rendered");
  }
  return py::module_::import("json").attr("loads")(host::TimeSplitJson(split));
}

Eye View::eye() const {
  Eye eye;
  RunReleased([&] { eye = core_->eye(); });
  return eye;
}

host::RenderOptions View::Options() const {
  host::RenderOptions options;
  RunReleased([&] { options = core_->options(); });
  return options;
}

void View::PlaceEye(const Eye& eye) {
  RunReleased([&] { core_->PlaceEye(eye); });
}

// Parses the value as if it were the sole option on a command line, then applies what the parser
// filled in.
void View::Set(const char* option, const py::handle& value) {
  if (value.is_none()) throw PackageError(PackageError::Kind::kType, PythonName(option) + ": cannot be None");
  std::vector<std::string> args;
  AddArgument(args, option, value);
  const host::RenderOptions o = ParseOptions(args);
  const std::string name = option;
  // Read, changed and placed in one piece of work, so that another
  // thread's change of the same view falls before or after it.
  RunReleased([&] {
    // These four are optional and stay empty unless the option set them. Height, bearing and pitch
    // have plain values, so the option's name has to tell below whether they were given.
    if (o.sky) core_->SetSky(*o.sky);
    if (o.sunDegrees) core_->SetSun(*o.sunDegrees);
    if (o.infoMode) core_->SetInfoMode(*o.infoMode);
    if (o.exaggeration) core_->SetExaggeration(*o.exaggeration);
    Eye eye = core_->eye();
    if (name == "--eye" || name == "--eye-lonlat") {
      // Longitude and latitude are converted here because the eye is kept in the view's own
      // coordinates.
      const host::MapPoint at =
          o.eyeLon ? terrain_->data().FromLonLat(*o.eyeLon, *o.eyeLat) : host::MapPoint{*o.eyeX, *o.eyeY};
      eye.x = at.x;
      eye.y = at.y;
    } else if (name == "--height") {
      eye.heightAboveGround = o.heightAboveGround;
    } else if (name == "--bearing") {
      eye.bearing = o.bearingDegrees;
    } else if (name == "--pitch") {
      eye.pitch = o.pitchDegrees;
    } else {
      // Leaves the eye alone for the options handled above. Placing it would clear the core's
      // moved_ flag and so discard a report still awaited from the control.
      return;
    }
    core_->PlaceEye(eye);
  });
}

py::tuple View::Origin() const {
  const host::MapPoint origin = core_->origin();
  return py::make_tuple(origin.x, origin.y);
}

// A method without out values returns its result alone. Otherwise a tuple holds the result, if
// there is one, followed by the out values: a result and two outs give three items, a single out
// without a result gives a tuple of one.
py::object View::Call(const std::string& name, const py::args& args) {
  std::vector<AutomationValue> values;
  for (std::size_t i = 0; i < args.size(); ++i) values.push_back(Argument(args[i], i));
  CallOutcome outcome;
  RunReleased([&] { outcome = core_->Call(name, values); });
  if (outcome.outs.empty()) return Value(outcome.result);
  py::list all;
  if (outcome.hasResult) all.append(Value(outcome.result));
  for (const AutomationValue& out : outcome.outs) all.append(Value(out));
  return py::tuple(all);
}

py::dict View::Methods() {
  std::vector<std::pair<std::string, std::string>> signatures;
  RunReleased([&] { signatures = core_->MethodSignatures(); });
  py::dict methods;
  for (const auto& [name, signature] : signatures) methods[py::str(name)] = signature;
  return methods;
}

// Takes a path file, a GPX file or an iterable of (x, y) pairs, plans the walk and starts it.
// Returns the flight's number and writes its length to frames.
int View::StartFlight(const py::object& path, const py::dict& options, long long& frames) {
  const host::FlythroughOptions walk = ParseWalkOptions(options);
  std::vector<host::PathPoint> points;
  std::optional<host::GpxPath> gpx;
  if (py::isinstance<py::str>(path) || py::hasattr(path, "__fspath__")) {
    const std::string file = PathText(path);
    try {
      RunReleased([&] {
        if (!host::IsGpxFile(file)) {
          // Points from this kind of file are used as they are, in the view's coordinates.
          points = host::ReadPathFile(file);
          return;
        }
        // A GPX path is in longitude and latitude, placed where the
        // terrain is.
        const host::CoordinateSystem* system = terrain_->data().viewSystem();
        if (!system) {
          throw PackageError(PackageError::Kind::kValue,
                             file + ": a GPX path lies on the Earth, and " + terrain_->name() +
                                 " has no coordinate system; give heights with one, or their crs");
        }
        gpx = host::ReadGpx(file, *system);
        for (const host::MapPoint& p : gpx->points) points.push_back({p.x, p.y});
      });
    } catch (const PackageError&) {
      // Passes the error about the missing coordinate system on unchanged; the handler below would
      // treat it as trouble with the file.
      throw;
    } catch (const std::exception&) {
      RethrowForFiles({file});
    }
  } else {
    for (const py::handle point : path) {
      const auto xy = point.cast<std::vector<double>>();
      if (xy.size() != 2)
        throw PackageError(PackageError::Kind::kValue, "path: expected points of two numbers, x and y");
      points.push_back({xy[0], xy[1]});
    }
  }
  // Guards the planning and the core's start, which takes the first point of the flown path as the
  // eye of a fresh view.
  if (points.empty()) throw PackageError(PackageError::Kind::kValue, "path: expected at least one point");
  host::WalkPlan plan;
  RunReleased([&] { plan = host::PlanWalk(points, gpx ? &gpx->times : nullptr, walk); });
  if (!plan.noPace.empty()) {
    const std::string note = "path: " + plan.noPace + "; walking at " + std::to_string(walk.speed) + " m/s instead";
    if (PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 1) != 0) throw py::error_already_set();
  }
  // max_frames bounds any walk; without it the whole walk must be countable.
  if (!plan.frames && !walk.maxFrames)
    throw PackageError(PackageError::Kind::kValue, "path: " + Renamed(host::TooManyFrames(plan, walk)));
  std::optional<host::WalkTrack> track;
  // When the option is not given, a GPX path is drawn on the map and other paths are not.
  if (walk.drawTrack.value_or(gpx.has_value())) track = host::TrackOf(plan, gpx ? &*gpx : nullptr);
  int number = 0;
  RunReleased([&] { number = core_->StartFlight(std::move(plan), walk, std::move(track), frames); });
  return number;
}

py::array_t<std::uint8_t> View::FlightFrame(int flight, long long i) {
  py::array_t<std::uint8_t> picture = NewPicture();
  std::uint8_t* rgb = picture.mutable_data();
  RunReleased([&] { core_->FlightFrame(flight, i, rgb); });
  return picture;
}

// owner_ is declared before view_, so it is already set when the raw pointer is taken from it, and
// it keeps that pointer valid. The view stays alive as long as the iterator does.
Flight::Flight(py::object view, const py::object& path, const py::dict& options)
    : owner_(std::move(view)), view_(owner_.cast<View*>()) {
  number_ = view_->StartFlight(path, options, frames_);
}

py::array_t<std::uint8_t> Flight::Next() {
  if (next_ >= frames_) throw py::stop_iteration();
  py::array_t<std::uint8_t> frame = view_->FlightFrame(number_, next_);
  // Advances after the frame has succeeded, so a frame that threw is asked for again by the next
  // call. With three frames the numbers 0, 1 and 2 are served before StopIteration.
  ++next_;
  return frame;
}

}  // namespace tolvex_python
