// The memory a render takes with a raster far larger than its cache: the
// peak resident set of a tolvex3d process drawing it, against that of one
// drawing the built-in sample with the same view, which is the control's
// own. Not under the sanitizers, whose memory is not the program's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/binding/region_binding.h"
#include "host/raster_fixtures.h"
#include "support/peak_memory.h"

namespace {

constexpr long long kCacheMb = 32;
// Beyond the control's own and the cache: GDAL, PROJ and their libraries
// (about 28 MB mapped and relocated, which the sample's process never
// loads), GDAL's drivers and PROJ's database, the heights' tiles held
// outside the cache, the allocator.
constexpr long long kSlackMb = 60;
// Each thread painting ahead reads the raster through a copy of its own
// (the sample's threads share the sample): the blocks the copy holds
// outside the shared cache, a hole-filling window, its GDAL dataset.
constexpr long long kWorkerSlackMb = 4;

// Runs the built tolvex3d, its peak read as it exits.
testing_support::PeakRun RunHost(std::vector<std::string> args) {
  args.insert(args.begin(), TOLVEX3D_HOST_PROGRAM);
  return testing_support::RunForPeakMemory(args);
}

class RasterMemory : public testing::Test {
 protected:
  std::vector<std::string> View(const std::string& out) {
    // The sample's reach for every view, so that only the region's own
    // memory differs.
    return {"render", "--out", out, "--size", "400x200", "--pitch", "-20", "--frames", "80", "--far", "5000"};
  }
  host_test::Folder folder_{"raster_memory_test"};
};

// 20000 x 20000 cells of 5 m, tiled and deflated; only the middle 4096 x
// 4096 are written (hills with no-data lakes), the rest is left sparse (no
// data), so the file is small.
std::string WriteLargeRaster(const std::string& path) {
  host::StartGdal();
  const char* options[] = {"TILED=YES", "COMPRESS=DEFLATE", "PREDICTOR=2", "SPARSE_OK=TRUE", nullptr};
  GDALDataset* d = GetGDALDriverManager()->GetDriverByName("GTiff")->Create(path.c_str(), 20000, 20000, 1, GDT_Int16,
                                                                             const_cast<char**>(options));
  if (!d) return "";
  host_test::GeoTransform geo = host_test::NorthUp(400000, 5200000, 5);
  d->SetGeoTransform(geo.data());
  d->SetProjection(host_test::Wkt("EPSG:32633").c_str());
  constexpr GInt16 kNoData = -32768;
  d->GetRasterBand(1)->SetNoDataValue(kNoData);
  const auto lake = [](int c, int l) {
    const int dc = c % 700 - 350, dl = l % 900 - 450;
    return dc * dc + dl * dl < 160 * 160;
  };
  std::vector<GInt16> tile(256 * 256);
  for (int ty = 0; ty < 16; ++ty)
    for (int tx = 0; tx < 16; ++tx) {
      const int x0 = 7952 + tx * 256, y0 = 7952 + ty * 256;
      for (int l = 0; l < 256; ++l)
        for (int c = 0; c < 256; ++c)
          tile[static_cast<std::size_t>(l * 256 + c)] =
              lake(x0 + c, y0 + l)
                  ? kNoData
                  : static_cast<GInt16>(400 + 150 * std::sin((x0 + c) / 300.0) * std::cos((y0 + l) / 240.0) +
                                        60 * std::sin((x0 + c + y0 + l) / 90.0));
      if (d->GetRasterBand(1)->RasterIO(GF_Write, x0, y0, 256, 256, tile.data(), 256, 256, GDT_Int16, 0, 0,
                                        nullptr) != CE_None) {
        GDALClose(d);
        return "";
      }
    }
  GDALClose(d);
  return path;
}

// 2000 x 2000 cells of 10 m as ESRI ASCII text, nearly all no-data: valid
// cells only on lines every 300 cells, so almost every cell is a hole.
std::string WriteHoleyGrid(const std::string& path) {
  std::ofstream out(path);
  out << "ncols 2000\nnrows 2000\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -1\n";
  std::string row;
  for (int l = 0; l < 2000; ++l) {
    row.clear();
    for (int c = 0; c < 2000; ++c) {
      row += l % 300 == 0 || c % 300 == 0 ? std::to_string(100 + (c + l) % 97) : "-1";
      row += ' ';
    }
    out << row << '\n';
  }
  return path;
}

TEST_F(RasterMemory, ARasterFarLargerThanTheCacheRendersWithinIt) {
  if (testing_support::kUnderSanitizers) GTEST_SKIP() << "the sanitizers' memory is not the program's";
  const testing_support::PeakRun sample = RunHost(View(folder_.Path("sample.png")));
  if (!sample.traced) GTEST_SKIP() << sample.error << ", so their peak cannot be read as they exit";
  ASSERT_EQ(sample.status, 0) << sample.err;
  ASSERT_GT(sample.peakBytes, 0) << sample.error;
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"TiledDeflated20000x20000", WriteLargeRaster(folder_.Path("large.tif"))},
      {"MostlyNoData", WriteHoleyGrid(folder_.Path("holes.asc"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.path.empty());
    EXPECT_LT(std::filesystem::file_size(c.path), 64u << 20);
    std::vector<std::string> args = View(folder_.Path("raster.png"));
    args.insert(args.end(), {"--dem", c.path, "--cache-mb", std::to_string(kCacheMb)});
    const testing_support::PeakRun raster = RunHost(args);
    ASSERT_EQ(raster.status, 0) << raster.err;
    ASSERT_GT(raster.peakBytes, 0) << raster.error;
    constexpr double kMiB = 1 << 20;
    const long long workers = host::LookAhead::DefaultLookAheadWorkers();
    EXPECT_LT(raster.peakBytes, sample.peakBytes + static_cast<double>(kCacheMb + kSlackMb + workers * kWorkerSlackMb) * kMiB)
        << "the control alone: " << sample.peakBytes / kMiB << " MiB, with the raster: " << raster.peakBytes / kMiB
        << " MiB";
  }
}

}  // namespace
