// The host's elevation reader, as `render --dem` opens it: the input is the
// file. What it reads must be a region the rest of the host can take: a
// finite extent, and finite heights wherever they are asked for, drawn as
// the host's topographic map without fault. Cells are read as they are
// asked for, so a file that fails to give them throws then, which the
// host's callbacks turn into one line and a stop.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "fuzz/fuzz_files.h"
#include "host/binding/region_binding.h"
#include "host/region/region_data.h"

namespace {

// The reader under test; a host reader reports a bad file by throwing.
std::unique_ptr<host::RegionData> LoadElevation(const std::string& path) {
  host::RegionRequest request;
  request.dem = path;
  request.cacheBytes = host::kSmallestCacheBytes;
  return std::make_unique<host::RegionData>(request);
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzzing::WriteScratchFile("heights", std::string_view(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<host::RegionData> region;
  try {
    region = LoadElevation(path);
  } catch (const std::exception&) {
    return 0;
  }
  const host::HeightSource& heights = region->heights();

  const host::Extent e = heights.extent();
  Check(std::isfinite(e.west) && std::isfinite(e.south) && std::isfinite(e.east) && std::isfinite(e.north));
  // Coordinates so large that the cells vanish beside them give an extent
  // of no width; the host draws it as one flat height, which is no fault.
  Check(e.west <= e.east && e.south <= e.north);
  Check(std::isfinite(heights.sampleSpacing()) && heights.sampleSpacing() >= 0);
  const host::MapPoint origin = host::RegionBinding::OriginFor(e);
  Check(std::isfinite(origin.x) && std::isfinite(origin.y));

  try {
    // Corners, centre, and points well outside on every side.
    for (const double fx : {-1.0, 0.0, 0.37, 0.5, 1.0, 2.0})
      for (const double fy : {-1.0, 0.0, 0.61, 0.5, 1.0, 2.0})
        Check(std::isfinite(heights.HeightAt(e.west + fx * e.Width(), e.south + fy * e.Height())));

    // A small tile over the whole extent, as the map callback would draw it.
    platform::Bitmap tile(16, 16);
    const double metresPerPixel = std::max(e.Width(), e.Height()) / 16;
    region->map().Paint(tile, {0, 0, 16, 16}, {metresPerPixel, e.west, e.south});
  } catch (const std::exception&) {
  }
  return 0;
}
