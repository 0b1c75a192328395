// Maps from rasters: placed by their georeferencing (through the view's
// system where theirs differs), stretched without one, and the host's own
// map wherever they have no pixel.
#include "host/region/map_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <ogr_spatialref.h>

#include "host/raster_fixtures.h"
#include "host/region/region_data.h"
#include "host/region/topographic_map.h"

namespace host {
namespace {

using host_test::NorthUp;
using host_test::RasterSpec;

// A colour that names its pixel: red the column, green the line, blue
// their sum.
std::uint32_t Named(int c, int l) {
  return 0xFF000000u | static_cast<std::uint32_t>(c % 256) << 16 | static_cast<std::uint32_t>(l % 256) << 8 |
         static_cast<std::uint32_t>((c + l) % 256);
}

double Channel(int band, int c, int l) {
  const std::uint32_t p = Named(c, l);
  return band == 1 ? (p >> 16 & 0xFF) : band == 2 ? (p >> 8 & 0xFF) : (p & 0xFF);
}

class MapRasterTest : public testing::Test {
 protected:
  // Heights: a gentle ramp, 100 x 100 cells of 10 m from (500000, 5100000)
  // in UTM zone 33.
  std::string Heights() {
    return host_test::WriteHeights(folder_.Path("dem.tif"),
                                   RasterSpec(100, 100, NorthUp(500000, 5101000, 10)).System("EPSG:32633"),
                                   [](int c, int l) { return 300.0 + c - l; });
  }
  std::string Map(const std::string& name, const RasterSpec& spec) {
    return host_test::WriteRaster(folder_.Path(name), RasterSpec(spec).Bands(3).Type(GDT_Byte), Channel);
  }
  // Placement is tested cell by cell: nearest cells, values as they are;
  // the host's own map topographic, as the tests compare with one.
  RegionRequest Request(const std::string& map) {
    RegionRequest request = host_test::Dem(Heights());
    request.map = map;
    request.mapOptions.resampling = MapResampling::kNearest;
    request.mapOptions.stretch.kind = MapStretch::Kind::kNone;
    request.hostMap.style = MapStyle::kTopographic;
    return request;
  }
  // A tile of w x h map pixels, metresPerPixel wide, whose south-west
  // corner is at (west, south).
  static platform::Bitmap Tile(const MapPainter& map, double west, double south, int w, int h, double metresPerPixel) {
    platform::Bitmap tile(w, h);
    map.Paint(tile, PixelRect{0, 0, w, h}, PixelGrid{metresPerPixel, west, south});
    return tile;
  }
  host_test::Folder folder_{"map_raster_test"};
};

TEST_F(MapRasterTest, AGeoreferencedMapIsPlacedByItsCoordinates) {
  // 4 m pixels over the middle of the heights.
  const RegionData region(Request(Map("map.tif", RasterSpec(50, 40, NorthUp(500200, 5100800, 4)).System("EPSG:32633"))));
  // 1 m map pixels from (500300, 5100650); the map spans 500200 to 500400
  // east, 5100640 to 5100800 north.
  const platform::Bitmap tile = Tile(region.map(), 500300, 5100650, 64, 48, 1);
  for (int r = 0; r < 48; ++r)
    for (int c = 0; c < 64; ++c) {
      const double x = 500300 + c + 0.5, y = 5100650 + (47 - r) + 0.5;
      const int column = static_cast<int>(std::floor((x - 500200) / 4));
      const int line = static_cast<int>(std::floor((5100800 - y) / 4));
      ASSERT_EQ(tile.At(c, r), Named(column, line)) << c << ", " << r;
    }
}

TEST_F(MapRasterTest, OutsideTheMapTheHostsOwnMapIsDrawn) {
  const RegionData region(Request(Map("small.tif", RasterSpec(10, 10, NorthUp(500400, 5100600, 10)).System("EPSG:32633"))));
  // 5 m pixels across the map's east edge at 500500.
  const platform::Bitmap tile = Tile(region.map(), 500450, 5100450, 20, 20, 5);
  const auto [low, high] = region.raster()->ApproximateRange();
  const TopographicMap expected(region.heights(), low, std::max(high, low + 50));
  const platform::Bitmap topographic = Tile(expected, 500450, 5100450, 20, 20, 5);
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 20; ++c) {
      const double x = 500450 + 5 * c + 2.5, y = 5100450 + 5 * (19 - r) + 2.5;
      const bool inside = x < 500500 && y > 5100500;
      if (inside) {
        ASSERT_EQ(tile.At(c, r), Named(static_cast<int>((x - 500400) / 10), static_cast<int>((5100600 - y) / 10)));
      } else {
        ASSERT_EQ(tile.At(c, r), topographic.At(c, r)) << c << ", " << r;
      }
    }
  }
}

TEST_F(MapRasterTest, AMapInAnotherSystemIsReprojected) {
  // A map in longitude and latitude over the UTM heights.
  const std::array<double, 2> corner = host_test::ProjectLonLat(15, 46.05, "EPSG:32633");
  ASSERT_NEAR(corner[0], 500000, 1);
  OGRSpatialReference utm, lonLat;
  utm.importFromEPSG(32633);
  utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  lonLat.importFromEPSG(4326);
  lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> toLonLat(OGRCreateCoordinateTransformation(&utm, &lonLat));
  double west = 500000, north = 5101000;
  toLonLat->Transform(1, &west, &north);
  const double step = 0.0001;  // about 8 m by 11 m
  const RasterSpec spec = RasterSpec(120, 100, NorthUp(west, north, step)).System("EPSG:4326");
  // Red is the column and green the line: linear in the map's cells, so
  // bilinear warping and resampling give back the pixel's own position.
  RegionRequest request = Request(Map("lonlat.tif", spec));
  request.mapOptions.resampling = MapResampling::kBilinear;
  const RegionData region(request);
  const platform::Bitmap tile = Tile(region.map(), 500100, 5100300, 40, 40, 7);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 40; ++c) {
      double x = 500100 + 7 * (c + 0.5), y = 5100300 + 7 * (39 - r + 0.5);
      toLonLat->Transform(1, &x, &y);
      // Cell centres are at half cells; colours are whole values.
      const double column = (x - west) / step - 0.5, line = (north - y) / step - 0.5;
      ASSERT_NEAR(static_cast<double>(tile.At(c, r) >> 16 & 0xFF), column, 1.0) << c << ", " << r;
      ASSERT_NEAR(static_cast<double>(tile.At(c, r) >> 8 & 0xFF), line, 1.0) << c << ", " << r;
    }
}

TEST_F(MapRasterTest, AnImageWithAWorldFileIsPlacedByIt) {
  // A PNG and its .wld, taken in the heights' system.
  const std::string png = Map("world.png", RasterSpec(20, 20, NorthUp(500300, 5100700, 5)).Driver("PNG").Options({"WORLDFILE=YES"}));
  const RegionData region(Request(png));
  const platform::Bitmap tile = Tile(region.map(), 500300, 5100600, 20, 20, 5);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c) ASSERT_EQ(tile.At(c, r), Named(c, r)) << c << ", " << r;
}

TEST_F(MapRasterTest, AnImageWithoutGeoreferencingIsStretchedNorthUpOverTheHeights) {
  // West half red, east half blue in the north row; green south row.
  const std::uint32_t colours[2][2] = {{0xFFFF0000u, 0xFF0000FFu}, {0xFF00FF00u, 0xFF00FF00u}};
  const std::string png = host_test::WriteRaster(folder_.Path("plain.png"), RasterSpec(2, 2).Bands(3).Type(GDT_Byte).Driver("PNG"),
                                                 [&](int b, int c, int l) {
                                                   return static_cast<double>(colours[l][c] >> (8 * (3 - b)) & 0xFF);
                                                 });
  const RegionData region(Request(png));
  // The heights span 500000 to 501000 east, 5100000 to 5101000 north; 100 m
  // pixels from 100 m beyond each edge.
  const platform::Bitmap tile = Tile(region.map(), 499900, 5099900, 12, 12, 100);
  EXPECT_EQ(tile.At(2, 2), 0xFFFF0000u);
  EXPECT_EQ(tile.At(9, 2), 0xFF0000FFu);
  EXPECT_EQ(tile.At(5, 9), 0xFF00FF00u);
  // Beyond the heights: the host's own map.
  const auto [low, high] = region.raster()->ApproximateRange();
  const platform::Bitmap own = Tile(TopographicMap(region.heights(), low, std::max(high, low + 50)), 499900, 5099900, 12, 12, 100);
  EXPECT_EQ(tile.At(0, 0), own.At(0, 0));
  EXPECT_EQ(tile.At(11, 6), own.At(11, 6));
}

TEST_F(MapRasterTest, PalettesGreysAndMasks) {
  // One band with a palette whose entry 3 is transparent (a PNG with its
  // world file), and a grey band with a no-data value: both show the
  // host's map where they have no pixel.
  const std::string paletted = folder_.Path("palette.png");
  {
    StartGdal();
    GDALDataset* d = GetGDALDriverManager()->GetDriverByName("MEM")->Create("", 4, 1, 1, GDT_Byte, nullptr);
    host_test::GeoTransform geo = NorthUp(500000, 5101000, 250);
    d->SetGeoTransform(geo.data());
    GDALColorTable table;
    const GDALColorEntry entries[] = {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) table.SetColorEntry(i, &entries[i]);
    d->GetRasterBand(1)->SetColorTable(&table);
    GByte values[4] = {0, 1, 2, 3};
    ASSERT_EQ(d->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 4, 1, values, 4, 1, GDT_Byte, 0, 0, nullptr), CE_None);
    const char* options[] = {"WORLDFILE=YES", nullptr};
    GDALDataset* png = GetGDALDriverManager()->GetDriverByName("PNG")->CreateCopy(
        paletted.c_str(), d, FALSE, const_cast<char**>(options), nullptr, nullptr);
    ASSERT_TRUE(png);
    GDALClose(png);
    GDALClose(d);
  }
  const std::string grey = host_test::WriteHeights(
      folder_.Path("grey.tif"),
      RasterSpec(4, 1, NorthUp(500000, 5101000, 250)).System("EPSG:32633").Type(GDT_Byte).NoData(0),
      [](int c, int) { return c == 3 ? 0 : 100.0 + c; });
  struct Case {
    std::string path;
    std::uint32_t expected[3];
  };
  const Case cases[] = {{paletted, {0xFF0A141Eu, 0xFF28323Cu, 0xFF46505Au}},
                        {grey, {0xFF646464u, 0xFF656565u, 0xFF666666u}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    const RegionData region(Request(k.path));
    // One pixel for each of the map's.
    const platform::Bitmap tile = Tile(region.map(), 500000, 5100750, 4, 1, 250);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(tile.At(c, 0), k.expected[c]) << c;
    const auto [low, high] = region.raster()->ApproximateRange();
    const platform::Bitmap own =
        Tile(TopographicMap(region.heights(), low, std::max(high, low + 50)), 500000, 5100750, 4, 1, 250);
    EXPECT_EQ(tile.At(3, 0), own.At(3, 0));
  }
}

// A map's holes show the host's own map (shaded relief by default) over
// the heights, and the colour of no data beyond them.
TEST_F(MapRasterTest, AMapsHolesShowTheHostsMapOverTheHeightsAndNoDataBeyond) {
  // Four 250 m pixels from 500500 east; the heights end at 501000.
  const std::string grey = host_test::WriteHeights(
      folder_.Path("across.tif"),
      RasterSpec(4, 1, NorthUp(500500, 5101000, 250)).System("EPSG:32633").Type(GDT_Byte).NoData(0),
      [](int c, int) { return c % 2 ? 0 : 100.0 + c; });
  RegionRequest request = host_test::Dem(Heights());
  const RegionData own(request);
  request.map = grey;
  request.mapOptions.resampling = MapResampling::kNearest;
  request.mapOptions.stretch.kind = MapStretch::Kind::kNone;
  const RegionData region(request);
  const platform::Bitmap tile = Tile(region.map(), 500500, 5100750, 4, 1, 250);
  const platform::Bitmap under = Tile(own.map(), 500500, 5100750, 4, 1, 250);
  EXPECT_EQ(tile.At(0, 0), 0xFF646464u);
  EXPECT_EQ(tile.At(1, 0), under.At(1, 0));
  EXPECT_NE(tile.At(1, 0), TopographicMap::kNoDataColour);
  EXPECT_EQ(tile.At(2, 0), 0xFF666666u);  // the map goes on beyond the heights
  EXPECT_EQ(tile.At(3, 0), TopographicMap::kNoDataColour);
  EXPECT_EQ(under.At(3, 0), TopographicMap::kNoDataColour);
  // The user's colour for no data, here from the ramp file's nv entry.
  const std::string ramp = folder_.Path("ramp.txt");
  {
    std::FILE* f = std::fopen(ramp.c_str(), "w");
    std::fputs("0% 0 0 0\n100% 255 255 255\nnv 0 0 200\n", f);
    std::fclose(f);
  }
  request.hostMap.reliefColours = ramp;
  EXPECT_EQ(Tile(RegionData(request).map(), 500500, 5100750, 4, 1, 250).At(3, 0), 0xFF0000C8u);
  request.hostMap.noDataColour = 0xFF102030u;
  EXPECT_EQ(Tile(RegionData(request).map(), 500500, 5100750, 4, 1, 250).At(3, 0), 0xFF102030u);
}

}  // namespace
}  // namespace host
