// Rasters of cells far finer than a view needs: a map tile and the heights
// of a view read about as many cells as the view has pixels, whatever the
// raster holds (a VRT of a kilometre of 1 mm cells over a small image, as
// such rasters mostly are, and cells of 5 cm with overviews).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/raster_fixtures.h"
#include "host/region/elevation_raster.h"
#include "host/region/map_raster.h"
#include "host/region/region_data.h"

namespace host {
namespace {

using host_test::NorthUp;
using host_test::RasterSpec;

class FineCellsTest : public testing::Test {
 protected:
  // A VRT of 10^6 x 10^6 cells of 1 mm over (500000, 5100000) to (501000,
  // 5101000), each a copy of one of the 100 x 100 cells of 10 m in a small
  // image whose cell (c, l) holds base + c + l.
  std::string Fine(const std::string& name, const char* type, double base) {
    host_test::WriteHeights(folder_.Path(name + ".tif"), RasterSpec(100, 100).Type(GDT_Float32),
                            [base](int c, int l) { return base + c + l; });
    return host_test::WriteText(
        folder_.Path(name + ".vrt"),
        std::string("<VRTDataset rasterXSize=\"1000000\" rasterYSize=\"1000000\">\n"
                    "  <SRS>EPSG:32633</SRS>\n"
                    "  <GeoTransform>500000, 0.001, 0, 5101000, 0, -0.001</GeoTransform>\n"
                    "  <VRTRasterBand dataType=\"") +
            type + "\" band=\"1\"><ColorInterp>Gray</ColorInterp>\n" +
            "    <SimpleSource><SourceFilename relativeToVRT=\"1\">" + name +
            ".tif</SourceFilename><SourceBand>1</SourceBand>\n"
            "      <SrcRect xOff=\"0\" yOff=\"0\" xSize=\"100\" ySize=\"100\"/>\n"
            "      <DstRect xOff=\"0\" yOff=\"0\" xSize=\"1000000\" ySize=\"1000000\"/></SimpleSource>\n"
            "  </VRTRasterBand>\n</VRTDataset>\n");
  }
  host_test::Folder folder_{"fine_cells_test"};
};

TEST_F(FineCellsTest, HeightsAreReadInCellsNoFinerThanAMapPixel) {
  RegionRequest request = host_test::Dem(Fine("dem", "Float32", 300));
  request.heightSpacing = 2.5;
  const RegionData region(request);
  const ElevationRaster& raster = *region.raster();
  // 2048 cells to a cell (the last cut at the edge): a power of two of the
  // raster's, no wider than a map pixel.
  EXPECT_EQ(raster.columns(), 489);
  EXPECT_NEAR(raster.placement().viewCellSize(), 1000.0 / 489, 1e-9);
  std::string notes;
  for (const std::string& n : region.notes()) notes += n;
  EXPECT_NE(notes.find("heights are read in cells of 2.04 m"), std::string::npos) << notes;
  // Every 7 m over the whole kilometre, twice, as a view's heights and its
  // map's shading ask: never more cells than the coarser raster holds.
  for (int pass = 0; pass < 2; ++pass)
    for (double y = 5100003.5; y < 5101000; y += 7)
      for (double x = 500003.5; x < 501000; x += 7) {
        // Inside a 10 m cell of the image, away from its edges.
        const double c = std::floor((x - 500000) / 10), l = std::floor((5101000 - y) / 10);
        const double inCellX = x - 500000 - 10 * c, inCellY = 5101000 - y - 10 * l;
        const double height = region.heights().HeightAt(x, y);
        if (inCellX > 3 && inCellX < 7 && inCellY > 3 && inCellY < 7) {
          ASSERT_NEAR(height, 300 + c + l, 1e-3) << x << ", " << y;
        }
      }
  EXPECT_LE(raster.cellsRead(), 489LL * 489);
}

TEST_F(FineCellsTest, HeightsAsCoarseAsAMapPixelAreReadAsTheyAre) {
  RegionRequest request = host_test::Dem(host_test::WriteHeights(
      folder_.Path("dem.tif"), RasterSpec(100, 100, NorthUp(500000, 5101000, 2)).System("EPSG:32633"),
      [](int c, int l) { return 300.0 + c - l; }));
  request.heightSpacing = 2.5;
  const RegionData region(request);
  EXPECT_EQ(region.raster()->columns(), 100);
  EXPECT_TRUE(region.notes().empty());
}

TEST_F(FineCellsTest, AMapTileReadsAboutItsOwnPixels) {
  const std::string vrt = Fine("map", "Byte", 40);
  const std::string overviews = host_test::WriteHeights(
      folder_.Path("overviews.tif"),
      RasterSpec(4000, 4000, NorthUp(500400, 5100600, 0.05)).System("EPSG:32633").Type(GDT_Byte).Options({"TILED=YES"}),
      [](int c, int l) { return 40.0 + (c + l) / 40; });
  {
    GDALDataset* d = GDALDataset::Open(overviews.c_str(), GDAL_OF_RASTER | GDAL_OF_UPDATE);
    ASSERT_TRUE(d);
    const int levels[] = {2, 4, 8, 16, 32};
    ASSERT_EQ(d->BuildOverviews("AVERAGE", 5, levels, 0, nullptr, nullptr, nullptr, nullptr), CE_None);
    GDALClose(d);
  }
  struct Case {
    std::string map;
    double west, south;
  };
  for (const Case& k : {Case{vrt, 500100, 5100100}, Case{overviews, 500420, 5100420}}) {
    SCOPED_TRACE(k.map);
    RegionRequest request = host_test::Dem(host_test::WriteHeights(
        folder_.Path("under.tif"), RasterSpec(100, 100, NorthUp(500000, 5101000, 10)).System("EPSG:32633"),
        [](int c, int l) { return 300.0 + c - l; }));
    request.map = k.map;
    const RegionData region(request);
    // Tiles of 2.5 m and of 25 cm pixels, both far coarser than the cells:
    // at most four cells a pixel (overviews a power of two apart), and a
    // picture of the map, not of the map below.
    for (double metres : {2.5, 0.25}) {
      SCOPED_TRACE(metres);
      const long long before = region.mapRaster()->cellsRead();
      platform::Bitmap tile(256, 256);
      region.map().Paint(tile, PixelRect{0, 0, 256, 256}, PixelGrid{metres, k.west, k.south});
      const long long cells = region.mapRaster()->cellsRead() - before;
      EXPECT_LE(cells, 4 * 256 * 256);
      EXPECT_GT(cells, 0);
      const std::uint32_t inside = tile.At(30, 230);
      EXPECT_EQ(inside >> 16 & 0xFF, inside & 0xFF);
    }
  }
}

}  // namespace
}  // namespace host
