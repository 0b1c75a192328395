// How a map raster looks once drawn into map tiles: smooth where it is
// magnified, averaged where it is reduced, without seams between tiles,
// its bands chosen and stretched to show a dark scene, and transparent
// where it has no pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "host/raster_fixtures.h"
#include "host/region/data_file_error.h"
#include "host/region/map_raster.h"
#include "host/region/region_data.h"
#include "support/picture_measures.h"

namespace host {
namespace {

using host_test::NorthUp;
using host_test::RasterSpec;
using testing_support::ChangeInLargestSteps;
using testing_support::PixelBox;

// A colour of its own for every cell: hard blocks when drawn cell by cell.
double BlockChannel(int band, int c, int l) {
  const unsigned h = static_cast<unsigned>(c) * 73856093u ^ static_cast<unsigned>(l) * 19349663u ^
                     static_cast<unsigned>(band) * 83492791u;
  return static_cast<double>(h % 200 + 28);
}

std::uint8_t Channel(std::uint32_t pixel, int band) { return static_cast<std::uint8_t>(pixel >> (8 * (3 - band)) & 0xFF); }

class MapDrawingTest : public testing::Test {
 protected:
  // Heights: 100 x 100 cells of 10 m from (500000, 5100000) in UTM zone 33.
  RegionRequest Request(const std::string& map, MapOptions options = {}) {
    RegionRequest request = host_test::Dem(host_test::WriteHeights(
        folder_.Path("dem.tif"), RasterSpec(100, 100, NorthUp(500000, 5101000, 10)).System("EPSG:32633"),
        [](int c, int l) { return 300.0 + c - l; }));
    request.map = map;
    request.mapOptions = options;
    return request;
  }
  static MapOptions With(MapResampling resampling, MapStretch::Kind stretch = MapStretch::Kind::kNone) {
    MapOptions o;
    o.resampling = resampling;
    o.stretch.kind = stretch;
    return o;
  }
  static platform::Bitmap Tile(const MapPainter& map, double west, double south, int w, int h, double metresPerPixel,
                               int left = 0) {
    platform::Bitmap tile(w, h);
    map.Paint(tile, PixelRect{left, 0, w, h}, PixelGrid{metresPerPixel, west - left * metresPerPixel, south});
    return tile;
  }
  // The outside painter's tile, for pixels where the map has none.
  // The host's own map of the region's heights, as drawn without a map.
  static platform::Bitmap Own(const RegionData& region, double west, double south, int w, int h, double mpp) {
    const RegionData heights(host_test::Dem(region.raster()->name()));
    return Tile(heights.map(), west, south, w, h, mpp);
  }
  // 40 x 40 cells of 25 m, each a colour of its own, over the heights.
  std::string Blocks() {
    return host_test::WriteRaster(folder_.Path("blocks.tif"),
                                  RasterSpec(40, 40, NorthUp(500000, 5101000, 25)).System("EPSG:32633").Bands(3).Type(GDT_Byte),
                                  BlockChannel);
  }
  // The same cells as palette indices, each entry a colour of its own.
  std::string PalettedBlocks() {
    const std::string path = folder_.Path("palette.tif");
    StartGdal();
    GDALDataset* d = GetGDALDriverManager()->GetDriverByName("MEM")->Create("", 40, 40, 1, GDT_Byte, nullptr);
    host_test::GeoTransform geo = NorthUp(500000, 5101000, 25);
    d->SetGeoTransform(geo.data());
    d->SetProjection(host_test::Wkt("EPSG:32633").c_str());
    GDALColorTable table;
    for (int i = 0; i < 256; ++i) {
      const GDALColorEntry entry{static_cast<short>(BlockChannel(1, i, 0)), static_cast<short>(BlockChannel(2, i, 0)),
                                 static_cast<short>(BlockChannel(3, i, 0)), 255};
      table.SetColorEntry(i, &entry);
    }
    d->GetRasterBand(1)->SetColorTable(&table);
    for (int l = 0; l < 40; ++l)
      for (int c = 0; c < 40; ++c) {
        GByte index = static_cast<GByte>(c * 40 + l);
        EXPECT_EQ(d->GetRasterBand(1)->RasterIO(GF_Write, c, l, 1, 1, &index, 1, 1, GDT_Byte, 0, 0, nullptr), CE_None);
      }
    GDALDataset* copy =
        GetGDALDriverManager()->GetDriverByName("GTiff")->CreateCopy(path.c_str(), d, FALSE, nullptr, nullptr, nullptr);
    EXPECT_TRUE(copy);
    GDALClose(copy);
    GDALClose(d);
    return path;
  }
  host_test::Folder folder_{"map_drawing_test"};
};

TEST_F(MapDrawingTest, AMagnifiedMapIsSmoothUnlessNearestIsAsked) {
  // 1 m pixels over 25 m cells: nearest shows each cell as a hard block,
  // whose edges hold nearly all the change; the filters spread it.
  struct Case {
    MapResampling resampling;
    double least, most;  // of the change in the largest 2 % of steps
  };
  const Case cases[] = {{MapResampling::kNearest, 0.6, 1.0},
                        {MapResampling::kBilinear, 0.0, 0.25},
                        {MapResampling::kCubic, 0.0, 0.25}};
  // Palette entries are filtered as the colours they stand for.
  for (const std::string& map : {Blocks(), PalettedBlocks()}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << map << " " << static_cast<int>(k.resampling));
      const RegionData region(Request(map, With(k.resampling, MapStretch::Kind::kAutomatic)));
      const platform::Bitmap tile = Tile(region.map(), 500200, 5100300, 256, 256, 1);
      const double change = ChangeInLargestSteps(tile, PixelBox{0, 0, 256, 256});
      EXPECT_GE(change, k.least);
      EXPECT_LE(change, k.most);
    }
  }
}

TEST_F(MapDrawingTest, TilesJoinWithoutSeams) {
  // One tile 128 pixels wide and the same ground as two of 64: a filter
  // that saw only its own tile's cells would differ at the join.
  const RegionData region(Request(Blocks(), With(MapResampling::kCubic)));
  const platform::Bitmap whole = Tile(region.map(), 500203, 5100311, 128, 64, 1.7);
  const platform::Bitmap west = Tile(region.map(), 500203, 5100311, 64, 64, 1.7);
  const platform::Bitmap east = Tile(region.map(), 500203 + 64 * 1.7, 5100311, 64, 64, 1.7, 64);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 128; ++c) {
      const std::uint32_t part = c < 64 ? west.At(c, r) : east.At(c - 64, r);
      for (int b = 1; b <= 3; ++b)
        ASSERT_NEAR(Channel(whole.At(c, r), b), Channel(part, b), 1) << c << ", " << r;
    }
}

TEST_F(MapDrawingTest, AReducedMapIsAveragedUnlessNearestIsAsked) {
  // A checkerboard of 1 m cells seen at 8 m a pixel: each pixel holds as
  // much black as white.
  const std::string map = host_test::WriteHeights(
      folder_.Path("checks.tif"), RasterSpec(800, 800, NorthUp(500100, 5100900, 1)).System("EPSG:32633").Type(GDT_Byte),
      [](int c, int l) { return (c + l) % 2 ? 255.0 : 0.0; });
  for (MapResampling r : {MapResampling::kBilinear, MapResampling::kCubic, MapResampling::kAverage, MapResampling::kNearest}) {
    SCOPED_TRACE(static_cast<int>(r));
    const RegionData region(Request(map, With(r)));
    const platform::Bitmap tile = Tile(region.map(), 500200, 5100200, 64, 64, 8);
    int grey = 0;
    for (std::uint32_t p : tile.pixels) grey += std::abs(Channel(p, 1) - 128) <= 8;
    if (r == MapResampling::kNearest) {
      EXPECT_EQ(grey, 0);
    } else {
      EXPECT_EQ(grey, 64 * 64);
    }
  }
}

TEST_F(MapDrawingTest, ADarkSceneIsStretchedFromItsTwoAndNinetyEightPerCentPoints) {
  // Six bands, no colour names, values spread evenly over 30 to 70 in each
  // (the dark range of a raw satellite scene).
  const auto value = [](int band, int c, int l) { return 30.0 + (c * 7 + l * 3 + band * 5) % 41; };
  const std::string map = host_test::WriteRaster(
      folder_.Path("scene.tif"), RasterSpec(200, 200, NorthUp(500000, 5101000, 5)).System("EPSG:32633").Bands(6).Type(GDT_Byte),
      value);
  struct Case {
    std::vector<int> bands;
    MapStretch::Kind stretch;
    double low, high;  // the points expected, within a value
    std::vector<int> shown;
  };
  const Case cases[] = {{{}, MapStretch::Kind::kAutomatic, 30.8, 69.2, {1, 2, 3}},
                        {{4, 3, 2}, MapStretch::Kind::kPercent, 30.8, 69.2, {4, 3, 2}},
                        {{5}, MapStretch::Kind::kMinMax, 30, 70, {5}},
                        {{}, MapStretch::Kind::kNone, 0, 255, {1, 2, 3}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.shown[0] << " " << static_cast<int>(k.stretch));
    MapOptions options = With(MapResampling::kNearest, k.stretch);
    options.bands = k.bands;
    const RegionData region(Request(map, options));
    const MapColours& colours = region.mapRaster()->colours();
    EXPECT_EQ(colours.bands, k.shown);
    for (const BandStretch& s : colours.stretch) {
      EXPECT_NEAR(s.low, k.low, 1);
      EXPECT_NEAR(s.high, k.high, 1);
    }
    // One pixel a cell: the 30s become black, the 70s white, a linear
    // ramp between.
    const platform::Bitmap tile = Tile(region.map(), 500000, 5100000, 200, 200, 5);
    for (int r = 0; r < 200; r += 7)
      for (int c = 0; c < 200; c += 3) {
        for (std::size_t b = 0; b < k.shown.size(); ++b) {
          const double v = value(k.shown[b], c, r);
          const double expected = std::clamp((v - k.low) * 255 / (k.high - k.low), 0.0, 255.0);
          ASSERT_NEAR(Channel(tile.At(c, r), k.shown.size() == 3 ? static_cast<int>(b) + 1 : 1), expected, 7)
              << c << ", " << r << " band " << k.shown[b];
        }
      }
  }
  // The user is told which bands were taken for which colour, and how
  // they were stretched.
  const RegionData region(Request(map));
  std::string notes;
  for (const std::string& n : region.notes()) notes += n + "\n";
  EXPECT_NE(notes.find("bands 1, 2, 3 are shown as red, green and blue"), std::string::npos) << notes;
  EXPECT_NE(notes.find("stretched from its 2 % to its 98 % point"), std::string::npos) << notes;
}

TEST_F(MapDrawingTest, SixteenBitBandsAreStretchedFromTheirHistogram) {
  // A 16-bit scene (as satellite products come) spread evenly over 7000 to
  // 11000: its 2 and 98 % points are 7080 and 10920, and a pixel of 9000
  // is mid-grey.
  const auto value = [](int, int c, int l) { return 7000.0 + (c * 200 + l) % 4001; };
  const std::string map = host_test::WriteRaster(
      folder_.Path("scene16.tif"), RasterSpec(200, 200, NorthUp(500000, 5101000, 5)).System("EPSG:32633").Bands(3).Type(GDT_UInt16),
      value);
  const RegionData region(Request(map, With(MapResampling::kNearest, MapStretch::Kind::kAutomatic)));
  for (const BandStretch& s : region.mapRaster()->colours().stretch) {
    EXPECT_NEAR(s.low, 7080, 40);
    EXPECT_NEAR(s.high, 10920, 40);
  }
  const platform::Bitmap tile = Tile(region.map(), 500000, 5100000, 200, 200, 5);
  for (int r = 0; r < 200; r += 11)
    for (int c = 0; c < 200; c += 5) {
      const double expected = std::clamp((value(1, c, r) - 7080) * 255 / 3840, 0.0, 255.0);
      ASSERT_NEAR(Channel(tile.At(c, r), 1), expected, 4) << c << ", " << r;
    }
}

TEST_F(MapDrawingTest, AByteBandsPointsAreItsValuesAndTheNoteReadsThem) {
  // One grey band: the least and greatest values are the points of
  // minmax, exactly, and a band with many zeros is stretched from 0 (not
  // -0 or -1, which a point on the zero bucket's lower edge rounds to).
  struct Case {
    const char* name;
    double (*value)(int band, int c, int l);
    MapStretch::Kind stretch;
    double low, high;   // high < 0: not checked
    const char* noted;  // in the stretch note
  };
  const auto zeros = [](int, int c, int l) { return c < 20 ? 0.0 : (c * 7 + l * 3) % 69; };
  const auto dark = [](int, int c, int l) { return 30.0 + (c * 7 + l * 3) % 41; };
  const Case cases[] = {{"zeros minmax", zeros, MapStretch::Kind::kMinMax, 0, 68, "(band 1 0 to 68;"},
                        {"zeros percent", zeros, MapStretch::Kind::kPercent, 0, -1, "(band 1 0 to "},
                        {"dark minmax", dark, MapStretch::Kind::kMinMax, 30, 70, "(band 1 30 to 70;"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string map = host_test::WriteRaster(
        folder_.Path(std::string(k.name) + ".tif"),
        RasterSpec(200, 200, NorthUp(500000, 5101000, 5)).System("EPSG:32633").Type(GDT_Byte), k.value);
    MapOptions options = With(MapResampling::kNearest, k.stretch);
    options.bands = {1};
    const RegionData region(Request(map, options));
    const BandStretch& s = region.mapRaster()->colours().stretch.at(0);
    EXPECT_EQ(s.low, k.low);
    EXPECT_FALSE(std::signbit(s.low));
    if (k.high >= 0) {
      EXPECT_EQ(s.high, k.high);
    }
    std::string notes;
    for (const std::string& n : region.notes()) notes += n + "\n";
    EXPECT_NE(notes.find(k.noted), std::string::npos) << notes;
    EXPECT_EQ(notes.find("band 1 -"), std::string::npos) << notes;
  }
}

TEST_F(MapDrawingTest, DisplayColoursAreNotStretched) {
  // Byte bands named red, green and blue, and a grey one, keep their
  // values however dark they are.
  const std::string rgb = host_test::WriteRaster(
      folder_.Path("rgb.tif"),
      RasterSpec(10, 10, NorthUp(500000, 5101000, 100)).System("EPSG:32633").Bands(3).Type(GDT_Byte).Options({"PHOTOMETRIC=RGB"}),
      [](int band, int c, int) { return 20.0 + band * 10 + c; });
  const std::string grey = host_test::WriteHeights(
      folder_.Path("grey.tif"), RasterSpec(10, 10, NorthUp(500000, 5101000, 100)).System("EPSG:32633").Type(GDT_Byte),
      [](int c, int) { return 20.0 + c; });
  for (const std::string& map : {rgb, grey}) {
    SCOPED_TRACE(map);
    const RegionData region(Request(map, With(MapResampling::kNearest, MapStretch::Kind::kAutomatic)));
    for (const BandStretch& s : region.mapRaster()->colours().stretch) EXPECT_TRUE(s.identity());
    const platform::Bitmap tile = Tile(region.map(), 500000, 5100000, 10, 10, 100);
    EXPECT_EQ(Channel(tile.At(4, 4), 1), map == rgb ? 34 : 24);
  }
}

TEST_F(MapDrawingTest, BandsTheRasterDoesNotHaveAreRefused) {
  const std::string map = Blocks();
  for (const std::vector<int>& bands : {std::vector<int>{4}, std::vector<int>{1, 2, 9}}) {
    MapOptions options;
    options.bands = bands;
    try {
      const RegionData region(Request(map, options));
      ADD_FAILURE() << "no error";
    } catch (const DataFileError& e) {
      host_test::ExpectOneLineNaming(e.what(), map, "has no band");
    }
  }
}

TEST_F(MapDrawingTest, WhereTheMapHasNoPixelTheMapBelowShowsUnblurred) {
  // The west half of each map has no pixel: a no-data value, or an alpha
  // band. Cubic filtering must neither darken the east half's edge with
  // the no-data value nor hide the host's map under the west half.
  const auto west = [](int c) { return c < 20; };
  const std::string noData = host_test::WriteHeights(
      folder_.Path("nodata.tif"),
      RasterSpec(40, 40, NorthUp(500000, 5101000, 25)).System("EPSG:32633").Type(GDT_Byte).NoData(0),
      [&](int c, int) { return west(c) ? 0 : 200.0; });
  const std::string alpha = host_test::WriteRaster(
      folder_.Path("alpha.tif"),
      RasterSpec(40, 40, NorthUp(500000, 5101000, 25)).System("EPSG:32633").Bands(4).Type(GDT_Byte).Options(
          {"PHOTOMETRIC=RGB", "ALPHA=YES"}),
      [&](int band, int c, int) { return band == 4 ? (west(c) ? 0.0 : 255.0) : west(c) ? 0 : 200.0; });
  for (const std::string& map : {noData, alpha}) {
    SCOPED_TRACE(map);
    const RegionData region(Request(map, With(MapResampling::kCubic, MapStretch::Kind::kAutomatic)));
    // 1 m pixels across the edge at 500500.
    const platform::Bitmap tile = Tile(region.map(), 500400, 5100400, 200, 50, 1);
    const platform::Bitmap own = Own(region, 500400, 5100400, 200, 50, 1);
    for (int r = 0; r < 50; ++r)
      for (int c = 0; c < 200; ++c) {
        if (c < 99) {
          ASSERT_EQ(tile.At(c, r), own.At(c, r)) << c << ", " << r;
        } else if (c > 101) {
          ASSERT_EQ(tile.At(c, r), 0xFFC8C8C8u) << c << ", " << r;
        }
      }
  }
}

TEST_F(MapDrawingTest, NaNCellsAndTilesFarOffTheMapShowTheMapBelow) {
  // A float map without a no-data value whose west half is NaN, and a tile
  // ten thousand kilometres east of it.
  const std::string map = host_test::WriteHeights(
      folder_.Path("nan.tif"), RasterSpec(40, 40, NorthUp(500000, 5101000, 25)).System("EPSG:32633"),
      [](int c, int) { return c < 20 ? NAN : 200.0; });
  const RegionData region(Request(map, With(MapResampling::kNearest, MapStretch::Kind::kNone)));
  const platform::Bitmap tile = Tile(region.map(), 500400, 5100400, 200, 10, 1);
  const platform::Bitmap own = Own(region, 500400, 5100400, 200, 10, 1);
  for (int c = 0; c < 200; ++c) ASSERT_EQ(tile.At(c, 5), c < 100 ? own.At(c, 5) : 0xFFC8C8C8u) << c;
  const platform::Bitmap far = Tile(region.map(), 1e7, 5100400, 64, 64, 1);
  EXPECT_EQ(far.pixels, Own(region, 1e7, 5100400, 64, 64, 1).pixels);
}

}  // namespace
}  // namespace host
