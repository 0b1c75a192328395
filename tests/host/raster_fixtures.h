// Small rasters, folders and GPX files made for the host's tests, with
// GDAL. Each helper throws std::runtime_error when GDAL fails, so a broken
// fixture fails the test that made it.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include "host/geodata/gdal_runtime.h"
#include "host/region/region_data.h"

namespace host_test {

// A folder of the test's own, removed with all it holds.
class Folder {
 public:
  explicit Folder(const std::string& name)
      : path_(::testing::TempDir() + name + "_" + std::to_string(getpid())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string Path(const std::string& file) const { return path_ + "/" + file; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

using GeoTransform = std::array<double, 6>;

// North up, square cells, the top-left corner at (west, north).
inline GeoTransform NorthUp(double west, double north, double cell) { return {west, cell, 0, north, 0, -cell}; }

// What a raster made for a test is, set in a chain:
// RasterSpec(3, 2, NorthUp(0, 20, 10)).System("EPSG:32633").NoData(-9999).
struct RasterSpec {
  RasterSpec(int c, int r, std::optional<GeoTransform> g = std::nullopt) : columns(c), rows(r), geo(g) {}
  RasterSpec& System(std::string s) { return system = std::move(s), *this; }
  RasterSpec& Bands(int n) { return bands = n, *this; }
  RasterSpec& Type(GDALDataType t) { return type = t, *this; }
  RasterSpec& NoData(double v) { return noData = v, *this; }
  RasterSpec& Unit(std::string u) { return unit = std::move(u), *this; }
  RasterSpec& Scale(double v) { return scale = v, *this; }
  RasterSpec& Offset(double v) { return offset = v, *this; }
  RasterSpec& Driver(std::string d) { return driver = std::move(d), *this; }
  RasterSpec& Options(std::vector<std::string> o) { return options = std::move(o), *this; }

  int columns, rows;
  std::optional<GeoTransform> geo;
  std::string system;  // any definition GDAL takes ("EPSG:32633"); empty for none
  int bands = 1;
  GDALDataType type = GDT_Float32;
  std::optional<double> noData;
  std::string unit;
  std::optional<double> scale, offset;
  std::string driver = "GTiff";
  std::vector<std::string> options;  // creation options
};

inline std::string Wkt(const std::string& definition) {
  OGRSpatialReference srs;
  if (srs.SetFromUserInput(definition.c_str()) != OGRERR_NONE) throw std::runtime_error("no system " + definition);
  char* wkt = nullptr;
  srs.exportToWkt(&wkt);
  std::string text = wkt;
  CPLFree(wkt);
  return text;
}

// Writes the raster to path, cell (column, line) of band b (from 1)
// holding value(b, column, line); lines run from the north. Made in memory
// and copied with the driver, so that drivers that only copy (ESRI ASCII,
// SRTM .hgt, PNG) work too.
inline std::string WriteRaster(const std::string& path, const RasterSpec& spec,
                               const std::function<double(int, int, int)>& value) {
  host::StartGdal();
  GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(spec.driver.c_str());
  if (!memory || !driver) throw std::runtime_error("no GDAL driver " + spec.driver);
  GDALDataset* made = memory->Create("", spec.columns, spec.rows, spec.bands, spec.type, nullptr);
  if (!made) throw std::runtime_error("cannot make a raster in memory");
  if (spec.geo) {
    GeoTransform geo = *spec.geo;
    made->SetGeoTransform(geo.data());
  }
  if (!spec.system.empty()) made->SetProjection(Wkt(spec.system).c_str());
  std::vector<double> line(static_cast<std::size_t>(spec.columns));
  for (int b = 1; b <= spec.bands; ++b) {
    GDALRasterBand* band = made->GetRasterBand(b);
    if (spec.noData) band->SetNoDataValue(*spec.noData);
    if (!spec.unit.empty()) band->SetUnitType(spec.unit.c_str());
    if (spec.scale) band->SetScale(*spec.scale);
    if (spec.offset) band->SetOffset(*spec.offset);
    for (int l = 0; l < spec.rows; ++l) {
      for (int c = 0; c < spec.columns; ++c) line[static_cast<std::size_t>(c)] = value(b, c, l);
      if (band->RasterIO(GF_Write, 0, l, spec.columns, 1, line.data(), spec.columns, 1, GDT_Float64, 0, 0,
                         nullptr) != CE_None) {
        throw std::runtime_error("cannot write a raster line");
      }
    }
  }
  std::vector<const char*> options;
  for (const std::string& o : spec.options) options.push_back(o.c_str());
  options.push_back(nullptr);
  // A VRT describes another file: a GeoTIFF beside it.
  if (spec.driver == "VRT") {
    GDALDataset* source = GetGDALDriverManager()->GetDriverByName("GTiff")->CreateCopy(
        (path + ".tif").c_str(), made, FALSE, nullptr, nullptr, nullptr);
    GDALClose(made);
    made = source;
  }
  GDALDataset* copy = driver->CreateCopy(path.c_str(), made, FALSE, const_cast<char**>(options.data()), nullptr, nullptr);
  const std::string why = CPLGetLastErrorMsg();
  // The copy first: a VRT refers to its source until it is closed.
  if (copy) GDALClose(copy);
  GDALClose(made);
  if (!copy) throw std::runtime_error("cannot write " + path + ": " + why);
  return path;
}

// A raster of one band whose cells hold value(column, line).
inline std::string WriteHeights(const std::string& path, const RasterSpec& spec,
                                const std::function<double(int, int)>& value) {
  return WriteRaster(path, spec, [&](int, int c, int l) { return value(c, l); });
}

// The region of heights from path, everything else as by default.
inline host::RegionRequest Dem(const std::string& path, const std::string& crs = "") {
  host::RegionRequest request;
  request.dem = path;
  request.crs = crs;
  return request;
}

// A data file's error: one line that begins with the file's name and says
// what is wrong.
inline void ExpectOneLineNaming(const std::string& message, const std::string& path, const std::string& says) {
  EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
  EXPECT_NE(message.find(says), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// A text file.
inline std::string WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A GPX file of one track of segments, and routes, each a list of
// (longitude, latitude).
using LonLats = std::vector<std::array<double, 2>>;
inline std::string WriteGpx(const std::string& path, const std::vector<LonLats>& trackSegments,
                            const std::vector<LonLats>& routes) {
  std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  const auto point = [](const char* tag, const std::array<double, 2>& p) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "<%s lat=\"%.9f\" lon=\"%.9f\"><ele>100</ele></%s>\n", tag, p[1], p[0], tag);
    return std::string(buffer);
  };
  for (const LonLats& route : routes) {
    text += "<rte><name>r</name>\n";
    for (const auto& p : route) text += point("rtept", p);
    text += "</rte>\n";
  }
  if (!trackSegments.empty()) {
    text += "<trk><name>t</name>\n";
    for (const LonLats& segment : trackSegments) {
      text += "<trkseg>\n";
      for (const auto& p : segment) text += point("trkpt", p);
      text += "</trkseg>\n";
    }
    text += "</trk>\n";
  }
  return WriteText(path, text + "</gpx>\n");
}

// Where PROJ itself puts longitude lon, latitude lat in the system named.
inline std::array<double, 2> ProjectLonLat(double lon, double lat, const std::string& system) {
  OGRSpatialReference from, to;
  from.importFromEPSG(4326);
  from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  to.SetFromUserInput(system.c_str());
  to.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&from, &to));
  if (!t) throw std::runtime_error("no transformation to " + system);
  double x = lon, y = lat;
  if (!t->Transform(1, &x, &y)) throw std::runtime_error("cannot transform");
  return {x, y};
}

}  // namespace host_test
