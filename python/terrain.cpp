/*
 * Turns Python arguments into a host region and answers questions about it. Sample, Open and
 * FromArray build a RegionRequest and hand a maker to Make, which runs it away from the
 * interpreter's lock and raises the region's notes as Python warnings. FromArray wraps NumPy
 * memory as rasters, so the Terrain holds references to those arrays for as long as the region may
 * read them. Crs and the longitude and latitude conversions compute under RunReleased and build
 * their Python result afterwards, when the lock is held again.
 */
#include "terrain.h"

#include <pybind11/stl.h>

#include <array>
#include <cmath>

#include "control_thread.h"
#include "errors.h"
#include "host/region/data_file_error.h"
#include "host/region/memory_raster.h"
#include "host/view/region_setup.h"
#include "options.h"

namespace tolvex_python {

namespace py = pybind11;

namespace {

std::string PathText(const py::object& path) {
  return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

bool IsPath(const py::object& value) { return py::isinstance<py::str>(value) || py::hasattr(value, "__fspath__"); }

// The array's cells as GDAL can read them in place: a type GDAL has no
// cells of (int8, float16) or another byte order is converted first.
host::CellArray Cells(py::array& a, const std::string& what) {
  // Kept from before any conversion, so the checks and messages just below speak of the type the
  // caller passed.
  const py::dtype type = a.dtype();
  const char kind = type.kind();
  const auto size = type.itemsize();
  // The converted copy replaces the caller's handle through the reference. FromArray therefore has
  // to store its array after this call, or the copy would be freed while the cells still point
  // into it.
  if (kind == 'i' && size == 1) a = py::array(a.attr("astype")("int16"));
  if (kind == 'f' && size == 2) a = py::array(a.attr("astype")("float32"));
  // Booleans, complex numbers and objects have other kinds and stop here.
  if (kind != 'i' && kind != 'u' && kind != 'f') {
    throw PackageError(PackageError::Kind::kType, what + ": expected an array of numbers, not of " +
                                                      py::str(py::handle(type)).cast<std::string>());
  }
  if (type.attr("byteorder").cast<std::string>() == ">")
    a = py::array(a.attr("astype")(type.attr("newbyteorder")("=")));
  // Read again, since a conversion above may have changed the type: int8 cells are now int16, so
  // bytes is 2 and kInt16 is chosen.
  const char k = a.dtype().kind();
  const auto bytes = a.dtype().itemsize();
  host::CellArray cells;
  if (k == 'f') {
    // A long double also lands on kFloat64 here; the size check below throws before that label can
    // leave the function.
    cells.type = bytes == 4 ? host::CellType::kFloat32 : host::CellType::kFloat64;
  } else if (k == 'i') {
    cells.type = bytes == 2 ? host::CellType::kInt16 : bytes == 4 ? host::CellType::kInt32 : host::CellType::kInt64;
  } else {
    cells.type = bytes == 1   ? host::CellType::kUInt8
                 : bytes == 2 ? host::CellType::kUInt16
                 : bytes == 4 ? host::CellType::kUInt32
                              : host::CellType::kUInt64;
  }
  if ((k == 'f' && bytes != 4 && bytes != 8) || bytes > 8) {
    throw PackageError(PackageError::Kind::kType,
                       what + ": no cells of " + py::str(py::handle(a.dtype())).cast<std::string>() + " are read");
  }
  // The limit lets the casts to int below keep their value, and the size test turns away a shape
  // such as (0, 5). Reading shape(1) needs at least two dimensions, which FromArray checks before
  // it calls.
  if (a.shape(0) > INT32_MAX || a.shape(1) > INT32_MAX || a.size() == 0) {
    throw PackageError(PackageError::Kind::kValue, what + ": expected at least one cell and fewer than 2**31 a side");
  }
  // Borrowed memory: the cells hold a pointer and no reference to the array. NumPy's strides are
  // in bytes and may be negative or wider than a cell, so slices and transposed arrays need no
  // copy.
  cells.data = a.data();
  cells.rows = static_cast<int>(a.shape(0));
  cells.columns = static_cast<int>(a.shape(1));
  cells.lineStride = a.strides(0);
  cells.columnStride = a.strides(1);
  if (a.ndim() == 3) {
    cells.bands = static_cast<int>(a.shape(2));
    cells.bandStride = a.strides(2);
  }
  return cells;
}

std::string Shape(const py::array& a) { return py::str(a.attr("shape")).cast<std::string>(); }

// Accepts any sequence that casts to six doubles. A wrong count and a failed cast both fall
// through to the one error at the end, so the caller reads the same message for either.
host::GeoTransform Transform(const py::object& transform) {
  py::object coefficients = py::hasattr(transform, "to_gdal") ? transform.attr("to_gdal")() : transform;
  host::GeoTransform geo{};
  try {
    const auto values = coefficients.cast<std::vector<double>>();
    if (values.size() == 6) {
      std::copy(values.begin(), values.end(), geo.begin());
      return geo;
    }
  } catch (const py::cast_error&) {
  }
  throw PackageError(PackageError::Kind::kValue,
                     "transform: expected GDAL's six numbers (x0, dx, rx, y0, ry, dy), or an object with to_gdal()");
}

}  // namespace

Terrain::Terrain(std::string name, std::vector<py::object> arrays)
    : arrays_(std::move(arrays)), name_(std::move(name)) {}

Terrain::~Terrain() {
  // The region reads the arrays' memory: it goes first, on its thread.
  ReleaseOnControlThread([this] { data_.reset(); });
}

// Runs make through RunReleased and copies the description and notes out in the same piece of
// work, so later reads of them need no trip to the control thread. Warnings wait until the lock is
// back, because PyErr_WarnEx needs it. If a warning filter turns a note into an error, the
// exception leaves the factory and the terrain is destroyed with it.
void Terrain::Make(const std::function<std::unique_ptr<host::RegionData>()>& make) {
  RunReleased([&] {
    data_ = make();
    description_ = data_->Describe();
    notes_ = data_->notes();
  });
  for (const std::string& note : notes_) {
    if (PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 2) != 0) throw py::error_already_set();
  }
}

std::shared_ptr<Terrain> Terrain::Sample() {
  // The constructor is private, which std::make_shared could not reach, hence the plain new.
  std::shared_ptr<Terrain> terrain(new Terrain("the built-in sample", {}));
  const host::RegionRequest request = host::RequestFor(host::RenderOptions{});
  terrain->Make([&] { return std::make_unique<host::RegionData>(request); });
  return terrain;
}

// Python arguments are spelled as command-line arguments and go through ParseOptions, so the
// values are judged by the same parser as other options. A file error is rethrown with the names
// of the files that may have caused it.
std::shared_ptr<Terrain> Terrain::Open(const py::object& dem, const py::object& map, const py::object& crs,
                                       const py::kwargs& options) {
  std::vector<std::string> args;
  AddArgument(args, "--dem", dem);
  AddArgument(args, "--map", map);
  AddArgument(args, "--crs", crs);
  const std::vector<std::string> more = TerrainArguments(options);
  args.insert(args.end(), more.begin(), more.end());
  const host::RenderOptions o = ParseOptions(args);
  const host::RegionRequest request = host::RequestFor(o);
  std::shared_ptr<Terrain> terrain(new Terrain(o.dem, {}));
  terrain->Make([&] {
    try {
      return std::make_unique<host::RegionData>(request);
    } catch (const host::DataFileError&) {
      RethrowForFiles({request.dem, request.map});
    }
  });
  return terrain;
}

std::shared_ptr<Terrain> Terrain::FromArray(py::array heights, const py::object& transform, const py::object& crs,
                                            const py::object& map, const py::object& nodata) {
  if (heights.ndim() != 2) {
    throw PackageError(PackageError::Kind::kValue,
                       "heights: expected rows and columns, an array of 2 dimensions, got "
                       "the shape " +
                           Shape(heights));
  }
  // Must come after the dimension check, and before the arrays are listed below, since it may
  // replace heights with a converted copy.
  const host::CellArray heightCells = Cells(heights, "heights");
  host::MemoryRasterOptions heightOptions;
  heightOptions.geoTransform = Transform(transform);
  if (!crs.is_none()) heightOptions.crs = py::str(crs).cast<std::string>();
  if (!nodata.is_none()) heightOptions.noData = nodata.cast<double>();

  std::vector<py::object> arrays{heights};
  host::RenderOptions o;
  std::optional<host::CellArray> mapCells;
  if (!map.is_none() && IsPath(map)) {
    o.map = PathText(map);
  } else if (!map.is_none()) {
    // ensure gives an empty handle instead of throwing when map is no array, so the test for that
    // has to come first in the condition below.
    py::array colours = py::array::ensure(map);
    if (!colours || colours.dtype().kind() != 'u' || colours.dtype().itemsize() != 1 ||
        !(colours.ndim() == 2 || (colours.ndim() == 3 && (colours.shape(2) == 3 || colours.shape(2) == 4)))) {
      throw PackageError(PackageError::Kind::kValue,
                         "map: expected an array of uint8 of shape (rows, columns), (rows, columns, 3) or (rows, "
                         "columns, 4), or a map file");
    }
    mapCells = Cells(colours, "map");
    arrays.push_back(colours);
  }
  const host::RegionRequest request = host::RequestFor(o);
  // The arrays move into the terrain before the region is made, so it owns them even if Make
  // throws. Moving the handles leaves the NumPy buffers where they are, and the cell pointers stay
  // valid.
  std::shared_ptr<Terrain> terrain(new Terrain("the heights array", std::move(arrays)));
  terrain->Make([&] {
    try {
      host::OpenRaster opened{"the heights array", host::MemoryRaster(heightCells, heightOptions)};
      std::optional<host::OpenRaster> drawn;
      if (mapCells) {
        host::MemoryRasterOptions colour;
        // Three or four bands are read as colour; a map of shape (rows, columns) is grey and
        // leaves this false.
        colour.colour = mapCells->bands >= 3;
        drawn = host::OpenRaster{"the map array", host::MemoryRaster(*mapCells, colour)};
      }
      return std::make_unique<host::RegionData>(request, std::move(opened), std::move(drawn));
    } catch (const host::DataFileError& e) {
      // What is wrong with an array is an argument's fault.
      if (std::string(e.what()).rfind("the ", 0) == 0) throw PackageError(PackageError::Kind::kValue, e.what());
      // Reached when the message does not start with the name of one of the arrays, which leaves
      // the map file as the one to look into.
      RethrowForFiles({request.map});
    }
  });
  return terrain;
}

py::tuple Terrain::Extent() const {
  const host::Extent e = data_->heights().extent();
  return py::make_tuple(e.west, e.south, e.east, e.north);
}

// Prefers the system's identifier and falls back to its name; with neither, or with no system at
// all, the string stays empty and the result is None.
py::object Terrain::Crs() const {
  std::string name;
  RunReleased([&] {
    if (const host::CoordinateSystem* system = data_->viewSystem()) {
      const std::string id = system->Id();
      name = id.empty() ? system->Name() : id;
    }
  });
  return name.empty() ? py::none() : py::object(py::str(name));
}

py::tuple Terrain::FromLonLat(double lon, double lat) const {
  host::MapPoint p;
  RunReleased([&] { p = data_->FromLonLat(lon, lat); });
  return py::make_tuple(p.x, p.y);
}

py::tuple Terrain::ToLonLat(double x, double y) const {
  host::MapPoint p;
  RunReleased([&] { p = data_->ToLonLat({x, y}); });
  return py::make_tuple(p.x, p.y);
}

double Terrain::HeightAt(double x, double y) const {
  double height = 0;
  RunReleased([&] { height = data_->heights().HeightAt(x, y); });
  return height;
}

}  // namespace tolvex_python
