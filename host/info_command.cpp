// tolvex3d info: what an elevation raster holds and where it lies, as
// JSON, without drawing.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/cli/json_lines.h"
#include "host/commands.h"
#include "host/region/region_data.h"
#include "platform/printable_text.h"

namespace host {
namespace {

constexpr const char* kUsage =
    "usage: tolvex3d info FILE [--crs DEFINITION] [--cache-mb N]\n"
    "       tolvex3d info --dem FILE [--crs DEFINITION] [--cache-mb N]\n"
    "Prints what an elevation raster holds and where it lies as one JSON object on standard output:\n"
    "its driver, size and blocks; its own coordinate system and the view's (see render --help for how\n"
    "that is chosen); its extent in its own coordinates, in the view's and in longitude and latitude\n"
    "(WGS 84); its cell size; its heights' unit, scale and offset and their range in metres; its\n"
    "no-data value and the share of cells without a height. Every cell is read once, in blocks;\n"
    "progress goes to standard error for a large raster.\n"
    "  FILE, --dem FILE      the raster: any GDAL reads, a file or a stream\n"
    "  --crs DEFINITION      the view's coordinate system\n"
    "  --cache-mb N          memory for the raster data read, in MiB (default 256, at least 32)\n";

// Rasters of more cells than this tell how far the reading has come.
constexpr std::int64_t kProgressCells = 16'000'000;

JsonLine ExtentJson(const Extent& e) {
  return JsonLine().Number("west", e.west).Number("south", e.south).Number("east", e.east).Number("north", e.north);
}

JsonLine SystemJson(const CoordinateSystem& system) {
  JsonLine json;
  json.Text("name", system.Name());
  const std::string id = system.Id();
  if (id.empty()) {
    json.Null("id");
  } else {
    json.Text("id", id);
  }
  return json.Bool("geographic", system.IsGeographic());
}

void SystemMember(JsonLine& json, const char* key, const CoordinateSystem* system) {
  if (system) {
    json.Raw(key, SystemJson(*system).str());
  } else {
    json.Null(key);
  }
}

// The raster's extent in longitude and latitude, empty without a system.
std::optional<Extent> LonLatExtent(const RegionData& region) {
  if (!region.rasterSystem()) return std::nullopt;
  const CoordinateTransform toLonLat(*region.rasterSystem(), CoordinateSystem::Wgs84());
  return toLonLat.TransformExtent(region.raster()->placement().rasterExtent());
}

int RunInfo(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--dem", "--crs", "--cache-mb"});
  // "info FILE" as well as "info --dem FILE": the raster is all it needs.
  const std::vector<std::string>& files = line.positional();
  if (files.size() > (line.Has("--dem") ? 0u : 1u)) {
    throw UsageError("unexpected argument " + files.back() + ": info describes one raster");
  }
  RegionRequest request;
  if (files.empty()) {
    request.dem = line.Required("--dem");
  } else {
    request.dem = files.front();
  }
  if (request.dem.empty()) throw UsageError("--dem: needs a file");
  request.crs = line.Value("--crs").value_or("");
  if (const auto cache = line.Integer("--cache-mb")) {
    if (*cache < 32 || *cache > 1048576) throw UsageError("--cache-mb: expected a whole number from 32 to 1048576");
    request.cacheBytes = static_cast<std::size_t>(*cache) << 20;
  }

  std::unique_ptr<RegionData> region;
  std::optional<Extent> lonLat;
  ElevationRaster::Summary summary;
  try {
    region = std::make_unique<RegionData>(request);
    for (const std::string& note : region->notes()) {
      std::fprintf(stderr, "info: note: %s\n", platform::PrintableText(note).c_str());
    }
    lonLat = LonLatExtent(*region);
    const ElevationRaster& raster = *region->raster();
    const bool tell = static_cast<std::int64_t>(raster.columns()) * raster.rows() > kProgressCells;
    int told = 0;
    summary = raster.Summarise([&](double done) {
      const int tenths = static_cast<int>(done * 10);
      if (tell && tenths > told) {
        told = tenths;
        std::fprintf(stderr, "info: %d%% of the cells read\n", tenths * 10);
      }
    });
  } catch (const std::exception& e) {
    // One line, and a file's name or bytes in it cannot drive the terminal.
    std::string message = e.what();
    for (char& c : message)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "info: %s\n", platform::PrintableText(message).c_str());
    return 1;
  }

  const ElevationRaster& raster = *region->raster();
  const RasterPlacement& placement = raster.placement();
  JsonLine json;
  json.Text("file", raster.name()).Text("driver", raster.driver());
  json.Integer("columns", raster.columns()).Integer("rows", raster.rows());
  json.Raw("tile",
           JsonLine().Integer("columns", raster.tiles().tileColumns()).Integer("rows", raster.tiles().tileRows()).str());
  SystemMember(json, "system", region->rasterSystem());
  SystemMember(json, "view_system", region->viewSystem());
  JsonLine extent;
  extent.Raw("raster", ExtentJson(placement.rasterExtent()).str()).Raw("view", ExtentJson(placement.viewExtent()).str());
  if (lonLat) {
    extent.Raw("lonlat", ExtentJson(*lonLat).str());
  } else {
    extent.Null("lonlat");
  }
  json.Raw("extent", extent.str());
  json.Number("cell_metres", placement.viewCellSize());
  json.Raw("heights", JsonLine()
                             .Text("unit", raster.unit())
                             .Number("metres_per_unit", raster.metresPerUnit())
                             .Number("scale", raster.scale())
                             .Number("offset", raster.offset())
                             .Number("lowest", summary.lowest)
                             .Number("highest", summary.highest)
                             .str());
  JsonLine noData;
  if (raster.noData()) {
    noData.Number("value", *raster.noData());
  } else {
    noData.Null("value");
  }
  noData.Integer("cells", summary.holes)
      .Number("share", summary.cells ? static_cast<double>(summary.holes) / static_cast<double>(summary.cells) : 0.0);
  json.Raw("nodata", noData.str());
  std::printf("%s\n", json.str().c_str());
  return 0;
}

}  // namespace

Command InfoCommand() {
  return Command{"info", "describe an elevation raster as JSON, without drawing", kUsage, &RunInfo};
}

}  // namespace host
