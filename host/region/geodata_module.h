// What the region asks of the geodata module: GDAL, PROJ and the hundred
// and fifty libraries they bring are loaded when a command first opens a
// raster, a vector file or a coordinate system, so that every other
// command (the built-in sample among them) starts without them (about
// 28 MB of mapped and relocated pages).
//
// The module is a shared object built with the program
// (libtolvex-host-geodata.so, beside the program's platform library) that
// exports the function named below with C linkage. It is loaded once and
// stays loaded for the process: GDAL keeps its drivers and caches for it.
// A program that links the module's code itself (the tests) is given that
// copy instead, so that a process holds the code once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/region/coordinate_system.h"
#include "host/region/data_file.h"
#include "host/region/gpx_path.h"
#include "host/region/memory_raster.h"
#include "host/region/region_data.h"

namespace host {

// Errors are as the functions they stand behind say.
struct GeodataEntries {
  CoordinateSystem (*systemFromDefinition)(const std::string& text);
  CoordinateSystem (*wgs84)();
  Dataset (*openDataFile)(const std::string& path, DataKind kind, std::uint64_t streamLimit);
  void (*closeDataset)(GDALDataset* dataset);
  Dataset (*memoryRaster)(const CellArray& cells, const MemoryRasterOptions& options);
  GpxPath (*readGpx)(const std::string& path, const CoordinateSystem& view);
  // Opens the heights (given, else the request's dem) and the map (given,
  // else the request's, if any) into region, as RegionData's constructors
  // say.
  void (*openRegionRasters)(RegionData& region, const RegionRequest& request, std::optional<OpenRaster> heights,
                            std::optional<OpenRaster> map);
  // The memory GDAL's own block cache may hold.
  void (*setGdalCacheBytes)(std::size_t bytes);
};

inline constexpr const char* kGeodataModuleName = "libtolvex-host-geodata.so";
inline constexpr const char* kGeodataEntriesExport = "TolvexGeodataEntries";
using GeodataEntriesFunction = const GeodataEntries* (*)();

// The module's entries, loaded at the first call. Throws std::runtime_error
// saying why when the module cannot be loaded.
const GeodataEntries& Geodata();

}  // namespace host
