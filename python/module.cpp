// The extension module tolvex3d._tolvex3d: Terrain, View and Flight, and
// the package's exceptions. The package's __init__ adds what is plain
// Python (showing a view in a notebook).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "errors.h"
#include "terrain.h"
#include "view.h"

namespace py = pybind11;
using tolvex_python::Flight;
using tolvex_python::Terrain;
using tolvex_python::View;

namespace {

// The holder is a shared_ptr because View's constructor takes one: Python and the views can then
// share a terrain, which is freed when the last share is let go. Changing the holder here means
// changing that constructor too. The strings are docstrings, shown by Python's help().
void DefineTerrain(py::module_& m) {
  py::class_<Terrain, std::shared_ptr<Terrain>>(m, "Terrain",
                                                "Heights and a map for views: the built-in sample, a raster GDAL "
                                                "reads, or NumPy arrays.")
      .def_static("sample", &Terrain::Sample,
                  "The built-in sample region: procedural ridges and valleys under a topographic map, in metres "
                  "of no system.")
      .def_static(
          "open", &Terrain::Open, py::arg("dem"), py::arg("map") = py::none(), py::arg("crs") = py::none(),
          "Heights from band 1 of any raster GDAL reads (GeoTIFF, SRTM .hgt, ESRI grids, VRT, ...), under "
          "a map raster if given, shown in the system crs names (else the raster's own, or the UTM zone "
          "of a raster in longitude and latitude). The keywords are the command line's region options: "
          "cache_mb=256, sun (the shading of the host's own map) and the map options (map_resampling, map_bands, "
          "map_stretch, ...). FileNotFoundError "
          "for a file that is not there, tolvex3d.Error for one that cannot serve, ValueError for a bad "
          "option.")
      .def_static("from_array", &Terrain::FromArray, py::arg("heights"), py::arg("transform"),
                  py::arg("crs") = py::none(), py::arg("map") = py::none(), py::arg("nodata") = py::none(),
                  "Heights from a 2-D NumPy array (floats or integers, any strides; NaN and nodata are holes), "
                  "placed by GDAL's six geotransform coefficients (or an object with to_gdal()), in the system crs "
                  "names. map: an RGB(A) or grey uint8 array laid over the heights' extent, north up, or a map "
                  "file. The arrays are read in place: do not change them while the terrain lives.")
      .def_property_readonly("name", &Terrain::name, "What messages call the heights.")
      .def_property_readonly("extent", &Terrain::Extent, "(west, south, east, north) in the view's metres.")
      .def_property_readonly("crs", &Terrain::Crs, "The view's coordinate system (\"EPSG:32633\"), or None.")
      .def_property_readonly("notes", &Terrain::notes, "What was said of the files when they were opened.")
      .def("from_lonlat", &Terrain::FromLonLat, py::arg("lon"), py::arg("lat"),
           "The view's (x, y) of a longitude and latitude on WGS 84.")
      .def("to_lonlat", &Terrain::ToLonLat, py::arg("x"), py::arg("y"),
           "The (longitude, latitude) on WGS 84 of a point of the view.")
      .def("height_at", &Terrain::HeightAt, py::arg("x"), py::arg("y"),
           "The ground's height in metres at a point of the view, as the views are served.")
      .def("__repr__", [](const Terrain& t) { return "<tolvex3d.Terrain " + t.Describe() + ">"; });
}

// A property checked as its command-line option is.
template <class Getter>
void Property(py::class_<View>& view, const char* name, const char* option, Getter get, const char* doc) {
  // The setter keeps option as a bare pointer and reads it at each assignment, so the string must
  // outlive the class; the callers pass literals. The value arrives as an unconverted Python
  // object, so pybind11 turns none away by type and View::Set does the judging: view.pitch = -10
  // ends in Set("--pitch", -10).
  view.def_property(
      name, get, [option](View& v, const py::object& value) { v.Set(option, value); }, doc);
}

// The properties read from two places: eye, eye_lonlat, height, bearing and pitch from
// View::eye(), the rest that Property defines from View::Options(). Their setters all go through
// View::Set, so a new property needs only a getter and the name of its option.
void DefineView(py::module_& m) {
  py::class_<View> view(m, "View",
                        "One view of a terrain through a control of its own, headless. Settings and the eye are "
                        "the command line's: keywords eye, eye_lonlat, eye_height (the property height), bearing, "
                        "pitch, sky, sun, info_mode, exaggeration, map_type, map_scale, pixels_per_km, section, "
                        "frames; stats=True to keep where each render's time went.");
  // Keywords other than the four named below are gathered by pybind11 into options, so a misspelt
  // one is not refused at this point but handed on to View with the others.
  view.def(py::init([](std::shared_ptr<Terrain> terrain, int width, int height, const py::object& settings,
                       const py::kwargs& options) {
             // Moving the pointer passes on the share that pybind11 made for this call, so the
             // view gets a share in the terrain without a second count.
             return std::make_unique<View>(std::move(terrain), width, height, settings, options);
           }),
           py::arg("terrain"), py::arg("width") = 1200, py::arg("height") = 600, py::arg("settings") = py::none(),
           "A view width x height pixels; settings: an INI settings file (its section by section=).")
      .def("render", &View::Render,
           "Draws until the view has settled; the picture as a (height, width, 3) uint8 array, RGB. "
           "tolvex3d.Error when the graphics cannot start or the data fails to read.")
      .def("save", &View::Save, py::arg("path"), "Saves the settled view as a PNG file, replaced whole once complete.")
      .def("stats", &View::Stats,
           "Where the last render's time went, in seconds, as the command line's render --stats prints it; the view "
           "must be made with stats=True.")
      .def("call", &View::Call, py::arg("name"),
           "Calls an automation method by name with int, float, str and bool values, in the control's "
           "coordinates (the terrain's less origin). Out-parameters are left out (or given start values) and "
           "returned as a tuple after the result. tolvex3d.AutomationError when the method fails.")
      .def("methods", &View::Methods, "The automation methods, each name with its signature.")
      .def(
          "fly",
          [](py::object self, const py::object& path, const py::object& speed, const py::object& ahead,
             const py::object& fps, const py::object& maxFrames, const py::object& smooth,
             const py::object& track) {
            // The keys are spelled so that ParseWalkOptions can make options of them: max_frames
            // becomes --max-frames. Values stay Python objects because speed may be a number or a
            // text such as "gpx:60", and those that are None are left out by AddArgument, as
            // options not given.
            py::dict options;
            options["speed"] = speed;
            options["ahead"] = ahead;
            options["fps"] = fps;
            options["max_frames"] = maxFrames;
            options["smooth"] = smooth;
            // Three answers need two flags, since AddArgument drops a false flag just as it drops
            // None. None adds neither key, True adds draw_track, and False adds no_draw_track,
            // itself set to true. The test is Python's truth value, so 0 counts as False.
            if (!track.is_none()) options[py::bool_(track) ? "draw_track" : "no_draw_track"] = true;
            // Flight is handed a counted reference to the view's Python object, not a bare C++
            // reference, so it can hold the view alive while frames are still being drawn from it.
            return Flight(std::move(self), path, options);
          },
          py::arg("path"), py::arg("speed") = 200, py::arg("ahead") = 2, py::arg("fps") = 25,
          py::arg("max_frames") = py::none(), py::arg("smooth") = py::none(), py::arg("track") = py::none(),
          "Walks the eye along path (a list of (x, y) points, or a path or GPX file) at speed metres a second, "
          "or a GPX track at its recorded pace with speed=\"gpx\" (\"gpx:60\": 60 times as fast), looking ahead "
          "seconds ahead; yields each settled frame, fps a second, as the flythrough command saves them. "
          "smooth rounds the corners to pass within that many metres of the points; None: 5 for points and "
          "text paths, 0 for GPX. track draws the path flown (and a GPX's waypoints) on the ground; None: for GPX. "
          "The track stays drawn until the next fly().")
      .def_property_readonly("terrain", &View::terrain)
      .def_property_readonly(
          "size", [](const View& v) { return py::make_tuple(v.width(), v.height()); }, "(width, height) in pixels.")
      .def_property_readonly("origin", &View::Origin, "Where the control's coordinates have their 0, 0.");
  // The eye is fetched once, so that x and y belong to the same reading.
  Property(
      view, "eye", "--eye",
      [](const View& v) {
        const tolvex_python::Eye eye = v.eye();
        return py::make_tuple(eye.x, eye.y);
      },
      "(x, y) of the eye in the terrain's coordinates.");
  // Worked out at each read from the same x and y that the property eye gives, through the
  // terrain's own conversion, so the two properties describe one point.
  Property(
      view, "eye_lonlat", "--eye-lonlat",
      [](const View& v) {
        const tolvex_python::Eye eye = v.eye();
        return v.terrain()->ToLonLat(eye.x, eye.y);
      },
      "(longitude, latitude) of the eye on WGS 84.");
  // Not the height given to the constructor: there height is the picture's, in pixels, and the
  // eye's is the keyword eye_height. After View(t, height=600, eye_height=50) this property is
  // about the 50, and the 600 is found in size.
  Property(
      view, "height", "--height", [](const View& v) { return v.eye().heightAboveGround; },
      "The eye's height above the ground, metres.");
  Property(
      view, "bearing", "--bearing", [](const View& v) { return v.eye().bearing; }, "Degrees clockwise from north.");
  Property(
      view, "pitch", "--pitch", [](const View& v) { return v.eye().pitch; }, "Degrees; negative looks down.");
  // An option that was not given reads as None, not as the value the settings supply. The
  // conversion of an optional to None or a number comes from pybind11/stl.h, so that include must
  // stay.
  Property(
      view, "exaggeration", "--exaggeration", [](const View& v) { return v.Options().exaggeration; },
      "The host's factor on the vertical exaggeration, or None for the settings'.");
  Property(
      view, "info_mode", "--info-mode", [](const View& v) { return v.Options().infoMode; },
      "The information text, 0 to 4, or None for the settings'.");
  Property(
      view, "sun", "--sun", [](const View& v) { return v.Options().sunDegrees; },
      "The sun's elevation in whole degrees.");
  Property(
      view, "sky", "--sky",
      [](const View& v) -> py::object {
        // Presence is tested, not colour: a black sky gives (0, 0, 0), and None is returned just
        // when no sky was set. The two results differ in type, hence the declared return type
        // py::object.
        const std::optional<host::Rgb3> sky = v.Options().sky;
        if (!sky) return py::none();
        return py::make_tuple(sky->red, sky->green, sky->blue);
      },
      "(red, green, blue) of the sky, or None for the settings'.");
  // A view of the default size reads as "<tolvex3d.View 1200x600 of ...>", ending with the
  // terrain's own description.
  view.def("__repr__", [](const View& v) {
    return "<tolvex3d.View " + std::to_string(v.width()) + "x" + std::to_string(v.height()) + " of " +
           v.terrain()->Describe() + ">";
  });

  // A Flight is its own iterator, so it has one position: a second loop over it goes on from where
  // the first stopped instead of starting again. Walking the path anew takes another call of
  // fly().
  py::class_<Flight>(m, "Flight", "The frames of View.fly, one (height, width, 3) uint8 array each.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &Flight::Next)
      .def("__len__", &Flight::size);
}

}  // namespace

// The name must match that of the built library, because Python derives the init function it looks
// for from it.
PYBIND11_MODULE(_tolvex3d, m) {
  m.doc() = "Terrain views through the Tolvex3D control, as NumPy arrays.";
  // Comes first so that both exception types exist before a bound method can be called.
  tolvex_python::RegisterExceptions(m);
  // Comes before DefineView so that Terrain is already registered when the View constructor's
  // signature is written, and appears in it under its Python name.
  DefineTerrain(m);
  DefineView(m);
}
