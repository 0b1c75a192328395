// Heights and map tiles from rasters: a point at a time as the control's
// height callback asks, a row at a time as the map drawing asks, in the
// raster's own system and through PROJ.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/raster_fixtures.h"
#include "host/region/region_data.h"

namespace {

// 2000 x 2000 cells of hills, tiled and deflated, in UTM (30 m cells) or
// in longitude and latitude (about the same).
struct Raster {
  explicit Raster(bool geographic)
      : folder("raster_bench"),
        region(host_test::Dem(host_test::WriteHeights(
            folder.Path(geographic ? "lonlat.tif" : "utm.tif"),
            host_test::RasterSpec(2000, 2000,
                                  geographic ? host_test::NorthUp(15, 47, 0.0003) : host_test::NorthUp(500000, 5206000, 30))
                .System(geographic ? "EPSG:4326" : "EPSG:32633")
                .Options({"TILED=YES", "COMPRESS=DEFLATE"}),
            [](int c, int l) { return 500 + 200 * std::sin(c / 40.0) * std::cos(l / 30.0); }))) {}
  host_test::Folder folder;
  host::RegionData region;
};

// Points scattered over a square of 3 km, as the chunks around an eye ask.
void BM_HeightAtPoints(benchmark::State& state) {
  const Raster raster(state.range(0) != 0);
  const host::Extent e = raster.region.heights().extent();
  std::mt19937 random(3);
  std::vector<host::MapPoint> points(4096);
  for (host::MapPoint& p : points) {
    p.x = e.CentreX() + std::uniform_real_distribution<double>(-1500, 1500)(random);
    p.y = e.CentreY() + std::uniform_real_distribution<double>(-1500, 1500)(random);
  }
  double sum = 0;
  for (auto _ : state)
    for (const host::MapPoint& p : points) sum += raster.region.heights().HeightAt(p.x, p.y);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(points.size()));
}
BENCHMARK(BM_HeightAtPoints)->ArgName("geographic")->Arg(0)->Arg(1);

// Rows of 256 heights 2.5 m apart, as one map tile asks.
void BM_HeightsAlongRows(benchmark::State& state) {
  const Raster raster(state.range(0) != 0);
  const host::Extent e = raster.region.heights().extent();
  std::vector<double> row(256);
  double sum = 0;
  for (auto _ : state) {
    for (int r = 0; r < 256; ++r) {
      raster.region.heights().HeightsAlongRow(e.CentreX(), e.CentreY() + 2.5 * r, 2.5, row);
      sum += row[128];
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_HeightsAlongRows)->ArgName("geographic")->Arg(0)->Arg(1);

// One map tile of 256 x 256 pixels drawn from the heights.
void BM_TopographicTile(benchmark::State& state) {
  const Raster raster(state.range(0) != 0);
  const host::Extent e = raster.region.heights().extent();
  platform::Bitmap tile(256, 256);
  const host::PixelGrid grid{2.5, e.CentreX(), e.CentreY()};
  int left = 0;
  for (auto _ : state) {
    raster.region.map().Paint(tile, host::PixelRect{left, 0, 256, 256}, grid);
    left = (left + 256) % 2048;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_TopographicTile)->ArgName("geographic")->Arg(0)->Arg(1);

// One map tile of 256 x 256 pixels of 2.5 m from an RGB map raster of 10 m
// cells over the UTM heights, by nearest cell or cubic: in the heights'
// system as it stands, or in longitude and latitude, warped.
void BM_MapRasterTile(benchmark::State& state) {
  const bool geographic = state.range(1) != 0;
  host_test::Folder folder("map_tile_bench");
  host::RegionRequest request = host_test::Dem(host_test::WriteHeights(
      folder.Path("dem.tif"), host_test::RasterSpec(200, 200, host_test::NorthUp(500000, 5206000, 30)).System("EPSG:32633"),
      [](int c, int l) { return 500.0 + c - l; }));
  request.map = host_test::WriteRaster(
      folder.Path("map.tif"),
      host_test::RasterSpec(600, 600, geographic ? host_test::NorthUp(15, 47, 0.000125) : host_test::NorthUp(500000, 5206000, 10))
          .System(geographic ? "EPSG:4326" : "EPSG:32633")
          .Bands(3)
          .Type(GDT_Byte)
          .Options({"TILED=YES", "PHOTOMETRIC=RGB"}),
      [](int b, int c, int l) { return static_cast<double>((c * 7 + l * 3 + b * 50) % 256); });
  request.mapOptions.resampling = state.range(0) != 0 ? host::MapResampling::kCubic : host::MapResampling::kNearest;
  const host::RegionData region(request);
  const host::Extent e = region.heights().extent();
  platform::Bitmap tile(256, 256);
  const host::PixelGrid grid{2.5, e.west + 1000, e.south + 1000};
  int left = 0;
  for (auto _ : state) {
    region.map().Paint(tile, host::PixelRect{left, 0, 256, 256}, grid);
    left = (left + 256) % 1024;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_MapRasterTile)->ArgNames({"cubic", "geographic"})->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
