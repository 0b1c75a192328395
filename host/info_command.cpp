// tolvex3d info: what an elevation raster holds and where it lies, as
// JSON, without drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>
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

// main prints this whole text for --help before RunInfo is called. The lower limit of 32 MiB given
// here is enforced by the check on --cache-mb in RunInfo, so the two must change together.
constexpr const char* kUsage =
    "usage: tolvex3d info FILE [--crs DEFINITION] [--cache-mb N]\n"
    "       tolvex3d info --dem FILE [--crs DEFINITION] [--cache-mb N]\n"
    "Prints what an elevation raster holds and where it lies as one JSON object on standard output:\n"
    "its driver, size and blocks; its own coordinate system and the view's (see render --help for how\n"
    "that is chosen); its extent in its own coordinates, in the view's and in longitude and latitude\n"
    "(WGS 84); its cell size; its heights' unit, scale and offset and their range in metres; its\n"
    "no-data value and the share of cells without a height, and how those were had. Up to 2^26 cells\n"
    "every cell is read once, in blocks; a larger raster gives them from its largest overview within\n"
    "that, or from blocks spread over it, and says so. Progress goes to standard error.\n"
    "  FILE, --dem FILE      the raster: any GDAL reads, a file or a stream\n"
    "  --crs DEFINITION      the view's coordinate system\n"
    "  --cache-mb N          memory for the raster data read, in MiB (default 256, at least 32)\n";

// Rasters of more cells than this tell how far the reading has come.
constexpr std::int64_t kProgressCells = 16'000'000;

// Serves the raster's, the view's and the longitude and latitude extent alike, so all three have
// the same keys in the same order.
JsonLine ExtentJson(const Extent& e) {
  return JsonLine().Number("west", e.west).Number("south", e.south).Number("east", e.east).Number("north", e.north);
}

// An empty id is written as null, so the key is there either way and a reader need not tell an
// empty text from a missing identifier.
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

// Writes key in both cases, as the system's own object or, for a null pointer, as null, so the
// output's set of keys does not depend on the raster.
void SystemMember(JsonLine& json, const char* key, const CoordinateSystem* system) {
  if (system) {
    json.Raw(key, SystemJson(*system).str());
  } else {
    json.Null(key);
  }
}

// The raster's extent in longitude and latitude, empty without a system.
std::optional<Extent> LonLatExtent(const RegionData& region) {
  // Without a system of its own the raster has nothing to transform from, and RunInfo writes
  // lonlat as null. The extent taken below is the raster's, not the view's, because the transform
  // starts from the raster's system.
  if (!region.rasterSystem()) return std::nullopt;
  const CoordinateTransform toLonLat(*region.rasterSystem(), CoordinateSystem::Wgs84());
  return toLonLat.TransformExtent(region.raster()->placement().rasterExtent());
}

// How the range and holes were had, for programs.
JsonLine StatisticsJson(const ElevationRaster::Summary& s) {
  using From = ElevationRaster::Summary::From;
  // "from" tells a program which further members to expect: "overview" only for an overview,
  // "tiles_read" only for a sample, and neither when every cell was read.
  JsonLine json;
  json.Text("from", s.from == From::kEveryCell ? "every cell" : s.from == From::kOverview ? "overview" : "sample");
  json.Integer("cells_read", s.cellsRead);
  if (s.from == From::kOverview) {
    json.Raw("overview", JsonLine().Integer("columns", s.overviewColumns).Integer("rows", s.overviewRows).str());
  }
  if (s.from == From::kSample) json.Integer("tiles_read", s.tilesRead);
  return json;
}

// What the user should know of the figures: estimates from part of a
// large raster, and a range that no cell read could give.
std::vector<std::string> SummaryNotes(const ElevationRaster& raster, const ElevationRaster::Summary& s) {
  using From = ElevationRaster::Summary::From;
  std::vector<std::string> notes;
  const std::string of = raster.name() + ": " + std::to_string(s.cells) + " cells";
  if (s.from == From::kOverview) {
    notes.push_back(of + ", too many to read them all; its range and holes are those of its overview of " +
                    std::to_string(s.overviewColumns) + " x " + std::to_string(s.overviewRows) + " cells");
  } else if (s.from == From::kSample) {
    notes.push_back(of + ", too many to read them all, and no overview; its range and holes are estimated from " +
                    std::to_string(s.tilesRead) + " blocks spread over it (" + std::to_string(s.cellsRead) +
                    " cells; gdaladdo builds overviews)");
  }
  // NaN marks that no cell read held a height. This is tested apart from where the figures came
  // from, so a raster read through an overview or a sample can get two notes.
  if (std::isnan(s.lowest)) {
    notes.push_back(raster.name() + ": none of the " + std::to_string(s.cellsRead) +
                    " cells read holds a height, so its range cannot be given");
  }
  return notes;
}

// A UsageError from the checks ahead of the try block passes to main's Run, which turns it into 2;
// a failure with the raster itself is caught here and returns 1.
int RunInfo(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--dem", "--crs", "--cache-mb"});
  // "info FILE" as well as "info --dem FILE": the raster is all it needs.
  const std::vector<std::string>& files = line.positional();
  // With --dem no positional argument is allowed, without it one: "info a.tif" passes, "info a.tif
  // b.tif" and "info a.tif --dem b.tif" are refused.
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
    // The range is checked before the conversion to an unsigned size, which would make a negative
    // number huge. The shift then turns MiB into bytes: 256 becomes 268435456.
    if (*cache < 32 || *cache > 1048576) throw UsageError("--cache-mb: expected a whole number from 32 to 1048576");
    request.cacheBytes = static_cast<std::size_t>(*cache) << 20;
  }

  // Declared outside the try block because the JSON is built from them after it. A failure inside
  // the block returns with nothing yet written to standard output.
  std::unique_ptr<RegionData> region;
  std::optional<Extent> lonLat;
  ElevationRaster::Summary summary;
  try {
    region = std::make_unique<RegionData>(request);
    for (const std::string& note : region->notes()) {
      std::fprintf(stderr, "info: note: %s\n", platform::PrintableText(note).c_str());
    }
    // Done before the cells are read, so that a transform that throws ends the command ahead of
    // the long part.
    lonLat = LonLatExtent(*region);
    const ElevationRaster& raster = *region->raster();
    // Widened before multiplying: 100000 x 100000 cells are 10^10, beyond a 32-bit int.
    const std::int64_t cells = std::int64_t{raster.columns()} * raster.rows();
    const bool tell = std::min(cells, ElevationRaster::kSummaryCells) > kProgressCells;
    const char* const what = cells > ElevationRaster::kSummaryCells ? "of the cells for the figures" : "of the cells";
    int told = 0;
    summary = raster.Summarise([&](double done) {
      // done is a fraction: 0.37 gives 3 tenths and prints 30%, and a later 0.39 gives 3 again and
      // prints nothing. A jump from 0.1 to 0.4 prints 40% alone.
      const int tenths = static_cast<int>(done * 10);
      if (tell && tenths > told) {
        told = tenths;
        std::fprintf(stderr, "info: %d%% %s read\n", tenths * 10, what);
      }
    });
    for (const std::string& note : SummaryNotes(raster, summary)) {
      std::fprintf(stderr, "info: note: %s\n", platform::PrintableText(note).c_str());
    }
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
  // The count and share are written whether or not the raster has a no-data value. 250 holes in
  // 1000 cells give 0.25; with no cells the share is 0, as 0 / 0 would be NaN.
  noData.Integer("cells", summary.holes)
      .Number("share", summary.cells ? static_cast<double>(summary.holes) / static_cast<double>(summary.cells) : 0.0);
  json.Raw("nodata", noData.str());
  json.Raw("statistics", StatisticsJson(summary).str());
  std::printf("%s\n", json.str().c_str());
  return 0;
}

}  // namespace

Command InfoCommand() {
  return Command{"info", "describe an elevation raster as JSON, without drawing", kUsage, &RunInfo};
}

}  // namespace host
