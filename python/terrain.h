// Terrain: the data a view draws — the built-in sample, a raster GDAL
// reads, or arrays in memory — and the Python objects whose memory it
// reads in place. Its region is made, used and let go on the control
// thread; the arrays are let go after it, with the interpreter held.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <vector>

#include "host/region/region_data.h"

namespace tolvex_python {

class Terrain {
 public:
  static std::shared_ptr<Terrain> Sample();
  // dem (and map) as the command line's --dem and --map, crs as --crs, the
  // keywords as the region's other options.
  static std::shared_ptr<Terrain> Open(const pybind11::object& dem, const pybind11::object& map,
                                       const pybind11::object& crs, const pybind11::kwargs& options);
  // heights: a 2-D array of numbers, any strides; transform: GDAL's six
  // coefficients (or an object with to_gdal()); map: an RGB(A) or grey
  // array of bytes stretched over the heights, or a map file.
  static std::shared_ptr<Terrain> FromArray(pybind11::array heights, const pybind11::object& transform,
                                            const pybind11::object& crs, const pybind11::object& map,
                                            const pybind11::object& nodata);
  ~Terrain();
  Terrain(const Terrain&) = delete;
  Terrain& operator=(const Terrain&) = delete;

  // Used on the control thread only.
  const host::RegionData& data() const { return *data_; }

  const std::string& name() const { return name_; }
  std::string Describe() const { return description_; }
  const std::vector<std::string>& notes() const { return notes_; }
  // west, south, east, north in the view's metres.
  pybind11::tuple Extent() const;
  // The view's system, or None.
  pybind11::object Crs() const;
  // The view's point of a longitude and latitude, and back; ValueError for
  // a terrain that lies nowhere on Earth.
  pybind11::tuple FromLonLat(double lon, double lat) const;
  pybind11::tuple ToLonLat(double x, double y) const;
  double HeightAt(double x, double y) const;

 private:
  Terrain(std::string name, std::vector<pybind11::object> arrays);
  // Makes the region on the control thread and tells its notes as
  // warnings.
  void Make(const std::function<std::unique_ptr<host::RegionData>()>& make);

  std::vector<pybind11::object> arrays_;  // declared first: let go last
  std::unique_ptr<host::RegionData> data_;
  std::string name_;
  std::string description_;
  std::vector<std::string> notes_;
};

}  // namespace tolvex_python
