// Heights from rasters GDAL reads: sampling, formats, units, coordinates,
// holes and failures.
#include "host/geodata/gdal_elevation_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "host/raster_fixtures.h"
#include "host/region/data_file_error.h"
#include "host/region/region_data.h"

namespace host {
namespace {

using host_test::Folder;
using host_test::NorthUp;
using host_test::RasterSpec;
using host_test::WriteHeights;

class ElevationRasterTest : public testing::Test {
 protected:
  Folder folder_{"elevation_raster_test"};
};

// 3 columns, 2 lines, 10 m cells, the north-west corner at (1000, 2020).
TEST_F(ElevationRasterTest, SamplesBilinearlyBetweenCellCentres) {
  const RasterSpec spec = RasterSpec(3, 2, NorthUp(1000, 2020, 10)).System("EPSG:32633").NoData(-9999);
  const double cells[2][3] = {{1, 2, 3}, {4, 5, -9999}};
  const std::string path =
      WriteHeights(folder_.Path("t.tif"), spec, [&](int c, int l) { return cells[l][c]; });
  const RegionData region(host_test::Dem(path));
  const HeightSource& h = region.heights();
  EXPECT_DOUBLE_EQ(h.extent().west, 1000);
  EXPECT_DOUBLE_EQ(h.extent().north, 2020);
  EXPECT_DOUBLE_EQ(h.extent().south, 2000);
  EXPECT_DOUBLE_EQ(h.sampleSpacing(), 10);
  // Cell centres: south line at y 2005, north line at y 2015.
  EXPECT_DOUBLE_EQ(h.HeightAt(1005, 2015), 1);
  EXPECT_DOUBLE_EQ(h.HeightAt(1015, 2005), 5);
  EXPECT_DOUBLE_EQ(h.HeightAt(1010, 2010), (1 + 2 + 4 + 5) / 4.0);
  EXPECT_DOUBLE_EQ(h.HeightAt(1012.5, 2015), 1.75);
  // Beyond the raster there is no data: level ground at its lowest height.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_DOUBLE_EQ(h.HeightAt(0, 5000), 1);
  EXPECT_DOUBLE_EQ(h.HeightAt(900, 0), 1);
  EXPECT_DOUBLE_EQ(h.HeightAt(-inf, inf), 1);
  EXPECT_DOUBLE_EQ(h.HeightAt(inf, -inf), 1);
  // The one no-data cell is a small hole, filled from the cells around it.
  const double filled = h.HeightAt(1025, 2005);
  EXPECT_GE(filled, 2);
  EXPECT_LE(filled, 5);
  // The data describes the cells, the hole among them, and nothing beyond.
  std::vector<std::uint8_t> data(5);
  h.DataAlongRow(995, 2005, 10, data);
  EXPECT_EQ(data, (std::vector<std::uint8_t>{0, 1, 1, 1, 0}));
}

// The same plane in every format: heights rise 2 m a column eastward and
// 3 m a line southward.
TEST_F(ElevationRasterTest, EveryCommonFormatGivesTheSameHeights) {
  struct Case {
    const char* name;
    const char* file;
    const char* driver;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"TiledDeflatedGeoTiff", "plane.tif", "GTiff", {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16", "COMPRESS=DEFLATE"}},
      {"StripedGeoTiff", "striped.tif", "GTiff", {"BLOCKYSIZE=3"}},
      {"EsriAsciiGrid", "plane.asc", "AAIGrid", {}},
      {"EsriBinaryGrid", "plane.flt", "EHdr", {}},
      {"Vrt", "plane.vrt", "VRT", {}},
  };
  const auto plane = [](int c, int l) { return 100.0 + 2 * c + 3 * l; };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RasterSpec spec =
        RasterSpec(40, 30, NorthUp(500000, 6000300, 10)).System("EPSG:32633").Driver(k.driver).Options(k.options);
    const RegionData region(host_test::Dem(WriteHeights(folder_.Path(k.file), spec, plane)));
    const HeightSource& h = region.heights();
    // The system comes with every format (an ESRI grid's in its .prj).
    ASSERT_TRUE(region.viewSystem());
    EXPECT_TRUE(region.viewSystem()->SameAs(CoordinateSystem::FromDefinition("EPSG:32633")));
    std::mt19937 random(12);
    for (int i = 0; i < 200; ++i) {
      const double x = std::uniform_real_distribution<double>(500005, 500395)(random);
      const double y = std::uniform_real_distribution<double>(6000005, 6000295)(random);
      const double column = (x - 500000) / 10 - 0.5, line = (6000300 - y) / 10 - 0.5;
      ASSERT_NEAR(h.HeightAt(x, y), 100 + 2 * column + 3 * line, 1e-4) << x << ", " << y;
    }
  }
}

TEST_F(ElevationRasterTest, ScaleOffsetAndFeetBecomeMetres) {
  struct Case {
    const char* unit;
    double metresPerUnit;
    bool known;
  };
  const Case cases[] = {{"", 1, true},           {"m", 1, true},     {"metre", 1, true},
                        {"ft", 0.3048, true},    {"foot", 0.3048, true},
                        {"US survey foot", 1200.0 / 3937, true}, {"us-ft", 1200.0 / 3937, true},
                        {"furlong", 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.unit);
    const RasterSpec spec = RasterSpec(2, 1, NorthUp(0, 10, 10)).Type(GDT_Int16).Unit(k.unit).Scale(0.5).Offset(100);
    const std::string path = folder_.Path("feet.tif");
    std::filesystem::remove(path);
    const RegionData region(host_test::Dem(WriteHeights(path, spec, [](int c, int) { return c == 0 ? 200 : -40; })));
    // Heights are kept in single precision.
    EXPECT_NEAR(region.heights().HeightAt(5, 5), (200 * 0.5 + 100) * k.metresPerUnit, 1e-5);
    EXPECT_NEAR(region.heights().HeightAt(15, 5), (-40 * 0.5 + 100) * k.metresPerUnit, 1e-5);
    EXPECT_EQ(region.notes().empty(), k.known);
  }
}

// An SRTM tile (SRTM3: cells of three arc seconds in longitude and
// latitude), shown in the UTM zone of its centre.
TEST_F(ElevationRasterTest, AnSrtmTileIsShownInTheUtmZoneOfItsCentre) {
  constexpr int kSide = 1201;
  constexpr double kStep = 1.0 / 1200;
  const RasterSpec spec = RasterSpec(kSide, kSide, NorthUp(15 - kStep / 2, 47 + kStep / 2, kStep))
                              .System("EPSG:4326")
                              .Type(GDT_Int16)
                              .Driver("SRTMHGT");
  const auto heights = [](int c, int l) { return 200.0 + c + 2 * l; };
  const RegionData region(host_test::Dem(WriteHeights(folder_.Path("N46E015.hgt"), spec, heights)));
  ASSERT_TRUE(region.viewSystem());
  EXPECT_EQ(region.viewSystem()->Id(), "EPSG:32633");
  ASSERT_TRUE(region.rasterSystem());
  EXPECT_TRUE(region.rasterSystem()->IsGeographic());
  EXPECT_EQ(std::string(region.raster()->driver()), "SRTMHGT");
  // A cell is about 64 m by 93 m there.
  EXPECT_NEAR(region.heights().sampleSpacing(), std::sqrt(64.0 * 92.6), 1.5);

  for (const auto& [lon, lat] : {std::array<double, 2>{15.3, 46.7}, {15.01, 46.02}, {15.77, 46.95}}) {
    SCOPED_TRACE(lon);
    const std::array<double, 2> proj = host_test::ProjectLonLat(lon, lat, "EPSG:32633");
    const MapPoint placed = region.FromLonLat(lon, lat);
    EXPECT_NEAR(placed.x, proj[0], 1.0);
    EXPECT_NEAR(placed.y, proj[1], 1.0);
    // The height there is the plane's at the point's cell coordinates.
    const double column = (lon - (15 - kStep / 2)) / kStep - 0.5, line = (47 + kStep / 2 - lat) / kStep - 0.5;
    EXPECT_NEAR(region.heights().HeightAt(placed.x, placed.y), 200 + column + 2 * line, 1e-3);
  }
  // The extent in metres holds the whole tile.
  const Extent e = region.heights().extent();
  const std::array<double, 2> southWest = host_test::ProjectLonLat(15, 46, "EPSG:32633");
  const std::array<double, 2> northEast = host_test::ProjectLonLat(16, 47, "EPSG:32633");
  EXPECT_LT(e.west, southWest[0]);
  EXPECT_LT(e.south, southWest[1]);
  EXPECT_GT(e.east, northEast[0]);
  EXPECT_GT(e.north, northEast[1]);
}

TEST_F(ElevationRasterTest, TheRowHeightsOfAReprojectedRasterMatchItsPointHeights) {
  // A wavy surface in longitude and latitude, asked along a row in UTM.
  const RasterSpec spec = RasterSpec(200, 200, NorthUp(-71.5, -33.0, 0.002)).System("EPSG:4326");
  const RegionData region(host_test::Dem(WriteHeights(
      folder_.Path("wavy.tif"), spec, [](int c, int l) { return 500 + 80 * std::sin(c / 7.0) * std::cos(l / 5.0); })));
  EXPECT_EQ(region.viewSystem()->Id(), "EPSG:32719");
  const HeightSource& h = region.heights();
  const Extent e = h.extent();
  std::vector<double> row(300);
  const double step = e.Width() / 400;
  h.HeightsAlongRow(e.west + e.Width() / 8, e.CentreY(), step, row);
  for (std::size_t i = 0; i < row.size(); ++i) {
    const double exact = h.HeightAt(e.west + e.Width() / 8 + static_cast<double>(i) * step, e.CentreY());
    // Within a hundredth of a cell of the point: 80 m of relief over 7
    // cells is at most about 0.2 m there.
    ASSERT_NEAR(row[i], exact, 0.2) << i;
  }
}

// Holes in a plane that rises 2 m a column eastward and 3 m a line
// southward, from 100 m: a small one is filled smoothly from its border, a
// large one is no data.
class NoData : public ElevationRasterTest {
 protected:
  static constexpr int kColumns = 80, kRows = 70;
  static double Plane(int c, int l) { return 100 + 2 * c + 3 * l; }

  // Cells for which hole is true are no data.
  template <typename Hole>
  std::string WriteHoles(const std::string& name, Hole hole) {
    const RasterSpec spec = RasterSpec(kColumns, kRows, NorthUp(0, kRows, 1)).NoData(-1);
    return WriteHeights(folder_.Path(name), spec, [&](int c, int l) { return hole(c, l) ? -1.0 : Plane(c, l); });
  }
  static GdalElevationRaster Open(const std::string& path, BlockCache& cache, FillOptions fill = {}) {
    return GdalElevationRaster(path, OpenDataFile(path, DataKind::kRaster),
                           RasterPlacement(NorthUp(0, kRows, 1), kColumns, kRows), cache, 1 << 20, fill);
  }
};

TEST_F(NoData, ASmallHoleIsFilledSmoothlyFromItsBorder) {
  const auto hole = [](int c, int l) { return c >= 30 && c < 34 && l >= 20 && l < 23; };
  const std::string path = WriteHoles("small.tif", hole);
  BlockCache cache(1 << 20);
  const GdalElevationRaster raster = Open(path, cache);
  for (int l = 18; l < 25; ++l)
    for (int c = 28; c < 36; ++c) {
      SCOPED_TRACE("cell " + std::to_string(c) + ", " + std::to_string(l));
      EXPECT_TRUE(raster.HasData(c, l));
      // Within a cell's rise of the plane: no pit, no step, no copy of one
      // neighbour.
      EXPECT_NEAR(raster.Cell(c, l), Plane(c, l), hole(c, l) ? 3.0 : 0.0);
    }
}

TEST_F(NoData, ALargeAreaAndTheWorldBeyondAreLevelAndWithoutData) {
  // The south-east quarter is no data.
  const std::string path = WriteHoles("large.tif", [](int c, int l) { return c >= 40 && l >= 35; });
  BlockCache cache(1 << 20);
  const GdalElevationRaster raster = Open(path, cache);
  const double lowest = raster.ApproximateRange().first;
  EXPECT_EQ(lowest, Plane(0, 0));
  EXPECT_EQ(raster.NoDataHeight(), lowest);
  for (const auto& [c, l] : {std::pair{40, 35}, std::pair{60, 50}, std::pair{79, 69}}) {
    EXPECT_FALSE(raster.HasData(c, l));
    EXPECT_EQ(raster.Cell(c, l), lowest);
  }
  EXPECT_TRUE(raster.HasData(39, 69));
  EXPECT_EQ(raster.Cell(39, 69), Plane(39, 69));
  // Level inside the area and beyond the edge: the same height everywhere.
  for (const MapPoint p : {MapPoint{60.5, 10.5}, MapPoint{-500, 30}, MapPoint{200, 200}, MapPoint{40, -1e6}}) {
    EXPECT_EQ(raster.HeightAt(p.x, p.y), lowest) << p.x << ", " << p.y;
  }
  std::vector<std::uint8_t> data(6);
  raster.DataAlongRow(-15, 20.5, 20, data);  // x -15, 5, 25, 45, 65, 85 across the area
  EXPECT_EQ(data, (std::vector<std::uint8_t>{0, 1, 1, 0, 0, 0}));
}

TEST_F(NoData, AHoleIsSmallUpToTheLargestSide) {
  struct Case {
    int side;
    bool filled;
  };
  for (const Case& k : {Case{1, true}, Case{5, true}, Case{6, true}, Case{7, false}}) {
    SCOPED_TRACE("a square hole of " + std::to_string(k.side));
    const std::string path = WriteHoles("side" + std::to_string(k.side) + ".tif", [&](int c, int l) {
      return c >= 20 && c < 20 + k.side && l >= 20 && l < 20 + k.side;
    });
    BlockCache cache(1 << 20);
    const GdalElevationRaster raster = Open(path, cache, FillOptions{256, 6});
    EXPECT_EQ(raster.HasData(20 + k.side / 2, 20 + k.side / 2), k.filled);
  }
  // A thin hole as long as the largest side is small; one cell longer, it
  // is not.
  for (const auto& [length, filled] : {std::pair{6, true}, std::pair{7, false}}) {
    const std::string path = WriteHoles("thin" + std::to_string(length) + ".tif",
                                        [&](int c, int l) { return l == 30 && c >= 10 && c < 10 + length; });
    BlockCache cache(1 << 20);
    EXPECT_EQ(Open(path, cache, FillOptions{256, 6}).HasData(10, 30), filled) << length;
  }
}

// Holes are filled a square of cells at a time; one lying across squares
// takes the same heights in each.
TEST_F(NoData, HolesAcrossTheFillingSquaresShowNoSeam) {
  const std::string path = WriteHoles("across.tif", [](int c, int l) {
    const bool a = c >= 13 && c < 19 && l >= 13 && l < 18;  // across the corner of four squares of 16
    const bool b = c >= 30 && c < 34 && l >= 40 && l < 46;  // across two
    const bool large = c >= 50 && l >= 50;
    return a || b || large;
  });
  BlockCache small(1 << 20), whole(1 << 20);
  const GdalElevationRaster inSquares = Open(path, small, FillOptions{16, 6});
  const GdalElevationRaster atOnce = Open(path, whole, FillOptions{256, 6});
  for (int l = 0; l < kRows; ++l)
    for (int c = 0; c < kColumns; ++c) {
      ASSERT_EQ(inSquares.HasData(c, l), atOnce.HasData(c, l)) << c << ", " << l;
      ASSERT_EQ(inSquares.Cell(c, l), atOnce.Cell(c, l)) << c << ", " << l;
    }
  EXPECT_TRUE(atOnce.HasData(15, 15));
  EXPECT_FALSE(atOnce.HasData(60, 60));
}

TEST_F(ElevationRasterTest, NaNCellsAndMaskedCellsAreHolesToo) {
  // Without a no-data value: NaN cells; with a mask band: masked cells.
  const RasterSpec nan(3, 1, NorthUp(0, 1, 1));
  const RegionData nans(host_test::Dem(
      WriteHeights(folder_.Path("nan.tif"), nan, [](int c, int) { return c == 1 ? NAN : 10.0 * (c + 1); })));
  EXPECT_GE(nans.raster()->Cell(1, 0), 10);
  EXPECT_LE(nans.raster()->Cell(1, 0), 30);
  EXPECT_TRUE(nans.raster()->HasData(1, 0));

  const std::string masked = folder_.Path("masked.tif");
  {
    host::StartGdal();
    GDALDataset* d = GetGDALDriverManager()->GetDriverByName("GTiff")->Create(masked.c_str(), 3, 1, 1, GDT_Float32,
                                                                               nullptr);
    host_test::GeoTransform geo = NorthUp(0, 1, 1);
    d->SetGeoTransform(geo.data());
    float values[3] = {5, 500, 7};
    ASSERT_EQ(d->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 3, 1, values, 3, 1, GDT_Float32, 0, 0, nullptr), CE_None);
    ASSERT_EQ(d->CreateMaskBand(GMF_PER_DATASET), CE_None);
    GByte mask[3] = {255, 0, 255};
    ASSERT_EQ(d->GetRasterBand(1)->GetMaskBand()->RasterIO(GF_Write, 0, 0, 3, 1, mask, 3, 1, GDT_Byte, 0, 0, nullptr),
              CE_None);
    GDALClose(d);
  }
  const RegionData region(host_test::Dem(masked));
  EXPECT_GE(region.raster()->Cell(1, 0), 5);
  EXPECT_LE(region.raster()->Cell(1, 0), 7);
}

// The range and holes come from at most the budget's cells: every cell,
// else the largest overview within it, else whole tiles spread over the
// raster. 512 x 512 cells in four tiles of 256 x 256; a cell holds
// column + 1000 * line, and 100 cells of the south-east tile are holes.
TEST_F(ElevationRasterTest, TheSummaryReadsEveryCellAnOverviewOrTilesWithinItsBudget) {
  const RasterSpec spec = RasterSpec(512, 512, NorthUp(0, 512, 1))
                              .NoData(-1)
                              .Options({"TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=256"});
  const auto value = [](int c, int l) { return c >= 400 && c < 410 && l >= 400 && l < 410 ? -1.0 : c + 1000.0 * l; };
  const std::string plain = WriteHeights(folder_.Path("plain.tif"), spec, value);
  const std::string pyramid = WriteHeights(folder_.Path("pyramid.tif"), spec, value);
  {
    GDALDataset* d = static_cast<GDALDataset*>(GDALOpen(pyramid.c_str(), GA_Update));
    ASSERT_NE(d, nullptr);
    const int levels[] = {2, 4};
    ASSERT_EQ(d->BuildOverviews("NEAREST", 2, levels, 0, nullptr, nullptr, nullptr), CE_None);
    GDALClose(d);
  }
  using From = ElevationRaster::Summary::From;
  struct Case {
    const char* what;
    std::string file;
    std::int64_t budget;
    From from;
    std::int64_t cellsRead;
    double lowest, highest;
    std::int64_t holes;
  };
  const Case cases[] = {
      {"every cell", plain, 512 * 512, From::kEveryCell, 512 * 512, 0, 511 + 511000, 100},
      // The 256 x 256 overview is taken over the 128 x 128 one; every
      // second cell of the holes' square is in it.
      {"an overview", pyramid, 70000, From::kOverview, 256 * 256, 0, 510 + 510000, 25 * 4},
      // One tile: the south-east one, in the middle of the grid's cell.
      {"one tile", plain, 65536, From::kSample, 65536, 256 + 256000, 511 + 511000, 400},
      {"a tile even when the budget holds less", plain, 10, From::kSample, 65536, 256 + 256000, 511 + 511000, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RegionData region(host_test::Dem(c.file));
    double last = 0;
    const ElevationRaster::Summary s = region.raster()->Summarise([&](double done) { last = done; }, c.budget);
    EXPECT_EQ(s.cells, 512 * 512);
    EXPECT_EQ(s.from, c.from);
    EXPECT_EQ(s.cellsRead, c.cellsRead);
    EXPECT_EQ(s.lowest, c.lowest);
    EXPECT_EQ(s.highest, c.highest);
    EXPECT_EQ(s.holes, c.holes);
    EXPECT_EQ(last, 1.0);
  }
}

}  // namespace
}  // namespace host
