// The host's map reader, as `render --dem GRID --map FILE` opens it: the
// input is the map file, laid over a small grid of heights. A map it reads
// is painted into tiles of several shapes, partly outside the map, as
// map-tile requests ask for them.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "fuzz/fuzz_files.h"
#include "host/region/region_data.h"

namespace {

// The heights the map lies over: 8 x 8 cells of 125 m.
constexpr const char* kGrid =
    "ncols 8\nnrows 8\nxllcorner 0\nyllcorner 0\ncellsize 125\n"
    "1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n"
    "1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n";

std::string gridPath;

// The reader under test; a host reader reports a bad file by throwing.
std::unique_ptr<host::RegionData> LoadMap(const std::string& path) {
  host::RegionRequest request;
  request.dem = gridPath;
  request.map = path;
  request.cacheBytes = host::kSmallestCacheBytes;
  return std::make_unique<host::RegionData>(request);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gridPath = fuzzing::WriteScratchFile("grid.asc", kGrid);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzzing::WriteScratchFile("map", std::string_view(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<host::RegionData> region;
  try {
    region = LoadMap(path);
  } catch (const std::exception&) {
    return 0;
  }
  const host::PixelGrid grid{10, 0, 0};
  try {
    for (const host::PixelRect rect : {host::PixelRect{0, 0, 100, 100}, host::PixelRect{-20, -20, 40, 40},
                                       host::PixelRect{95, 95, 30, 30}, host::PixelRect{3, 7, 1, 1}}) {
      platform::Bitmap tile(24, 16);  // smaller than some rectangles: painting clips
      region->map().Paint(tile, rect, grid);
    }
  } catch (const std::exception&) {
    // Pixels are read as they are painted; a file that fails to give them
    // throws then, which the host's callbacks turn into one line and a stop.
  }
  return 0;
}
