#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "region/ascii_grid.h"
#include "region/image_map.h"
#include "region/png_file.h"
#include "region/sample_landscape.h"
#include "region/topographic_map.h"

namespace host {
namespace {

// 3 columns, 2 rows; the north row is listed first.
const std::string kGrid =
    "ncols 3\nnrows 2\nxllcorner 1000\nyllcorner 2000\ncellsize 10\nNODATA_value -9999\n"
    "1 2 3\n"
    "4 5 -9999\n";

TEST(AsciiGrid, SamplesBilinearlyBetweenCellCentres) {
  const AsciiGrid grid = AsciiGrid::Parse(kGrid, "t.asc");
  EXPECT_EQ(grid.columns(), 3);
  EXPECT_EQ(grid.rows(), 2);
  const Extent e = grid.extent();
  EXPECT_DOUBLE_EQ(e.west, 1000);
  EXPECT_DOUBLE_EQ(e.north, 2020);
  // Cell centres: south row at y 2005, north row at y 2015.
  EXPECT_DOUBLE_EQ(grid.HeightAt(1005, 2015), 1);
  EXPECT_DOUBLE_EQ(grid.HeightAt(1015, 2005), 5);
  EXPECT_DOUBLE_EQ(grid.HeightAt(1010, 2010), (1 + 2 + 4 + 5) / 4.0);
  // Outside the grid: the nearest edge cell.
  EXPECT_DOUBLE_EQ(grid.HeightAt(0, 5000), 1);
  EXPECT_DOUBLE_EQ(grid.HeightAt(900, 0), 4);
  // The no-data cell takes its nearest valid neighbour's height.
  const double filled = grid.HeightAt(1025, 2005);
  EXPECT_TRUE(filled == 3 || filled == 5) << filled;
  // Diagonal neighbours are farther than edge neighbours.
  const AsciiGrid corner = AsciiGrid::Parse(
      "ncols 3 nrows 3 xllcorner 0 yllcorner 0 cellsize 1 NODATA_value 0\n"
      "9 0 0\n0 0 0\n0 0 4\n",
      "corner.asc");
  EXPECT_DOUBLE_EQ(corner.HeightAt(0.5, 1.5), 9);  // west middle: one from 9, two from 4
  EXPECT_DOUBLE_EQ(corner.HeightAt(2.5, 1.5), 4);
}

TEST(AsciiGrid, CentreOriginsShiftByHalfACell) {
  const AsciiGrid grid = AsciiGrid::Parse("ncols 1 nrows 1 xllcenter 100 yllcenter 200 cellsize 4\n7\n", "c.asc");
  EXPECT_DOUBLE_EQ(grid.extent().west, 98);
  EXPECT_DOUBLE_EQ(grid.extent().south, 198);
  EXPECT_DOUBLE_EQ(grid.HeightAt(100, 200), 7);
}

struct BadGrid {
  const char* name;
  std::string text;
  const char* says;
};

class AsciiGridErrors : public testing::TestWithParam<BadGrid> {};

TEST_P(AsciiGridErrors, NameTheFileAndTheFault) {
  try {
    AsciiGrid::Parse(GetParam().text, "bad.asc");
    FAIL() << "parsed";
  } catch (const GridError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("bad.asc:", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiGridErrors,
    testing::Values(BadGrid{"NoColumns", "nrows 1 xllcorner 0 yllcorner 0 cellsize 1\n1\n", "ncols"},
                    BadGrid{"FractionalRows", "ncols 1 nrows 1.5 xllcorner 0 yllcorner 0 cellsize 1\n1\n", "nrows"},
                    BadGrid{"NoCellSize", "ncols 1 nrows 1 xllcorner 0 yllcorner 0\n1\n", "cellsize"},
                    BadGrid{"Short", "ncols 2 nrows 2 xllcorner 0 yllcorner 0 cellsize 1\n1 2\n3\n", "3 of 4"},
                    BadGrid{"Junk", "ncols 1 nrows 1 xllcorner 0 yllcorner 0 cellsize 1\nabc\n", "'abc'"},
                    BadGrid{"TooMany", "ncols 1 nrows 1 xllcorner 0 yllcorner 0 cellsize 1\n1 2\n", "more values"},
                    BadGrid{"AllNoData",
                            "ncols 1 nrows 1 xllcorner 0 yllcorner 0 cellsize 1 NODATA_value -1\n-1\n", "NODATA"},
                    BadGrid{"UnknownKey", "ncols 1 nrows 1 colour red\n", "unknown header key"},
                    BadGrid{"Huge", "ncols 100000 nrows 100000 xllcorner 0 yllcorner 0 cellsize 1\n", "too large"},
                    BadGrid{"InfiniteExtent", "ncols 2 nrows 1 xllcorner 0 yllcorner 0 cellsize 1e308\n1 2\n",
                            "extent is not finite"},
                    BadGrid{"InfiniteEdge", "ncols 1 nrows 1 xllcorner 1.7e308 yllcorner 0 cellsize 1e308\n1\n",
                            "extent is not finite"},
                    BadGrid{"NoFiniteCentre", "ncols 1 nrows 1 xllcorner 1.7e308 yllcorner 0 cellsize 1e307\n1\n",
                            "extent is not finite"},
                    BadGrid{"BeyondAnyHeight", "ncols 1 nrows 1 xllcorner 0 yllcorner 0 cellsize 1\n1e39\n",
                            "beyond any height"}),
    [](const auto& info) { return info.param.name; });

TEST(AsciiGrid, EveryTruncationIsAnErrorOrAValidGrid) {
  for (std::size_t length = 0; length < kGrid.size(); ++length) {
    try {
      const AsciiGrid grid = AsciiGrid::Parse(kGrid.substr(0, length), "cut.asc");
      // Only the cut inside the last value's digits can still parse.
      EXPECT_GT(length, kGrid.size() - 7) << length;
    } catch (const GridError&) {
    }
  }
}

// What a grid file reader must do with any bytes at all: a grid, or one
// line that names the file, with nothing in it that a terminal would take
// as a control code.
void ExpectGridOrOneLineError(const std::string& text) {
  try {
    AsciiGrid::Parse(text, "damaged.asc");
  } catch (const GridError& e) {
    const std::string message = e.what();
    ASSERT_EQ(message.rfind("damaged.asc:", 0), 0u) << message;
    ASSERT_LT(message.size(), 200u) << message;
    for (const char c : message) ASSERT_TRUE(std::isprint(static_cast<unsigned char>(c))) << message;
  }
}

TEST(AsciiGrid, DamagedFilesGiveOneClearLine) {
  const std::string good =
      "NCOLS 4\r\nnrows 3\r\nxllcenter -12.5\r\nyllcenter 3e2\r\ncellsize 2.5\r\nnodata_value -9999\r\n"
      "10.5 11 -9999 12\r\n13 14.25 15 16\r\n-9999 18 19 20\r\n";
  for (std::size_t length = 0; length <= good.size(); ++length) ExpectGridOrOneLineError(good.substr(0, length));

  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = good;
    for (int flips = 1 + round % 4; flips > 0; --flips)
      damaged[random() % damaged.size()] = static_cast<char>(byte(random));
    ExpectGridOrOneLineError(damaged);
    std::string noise(random() % 64, '\0');
    for (char& c : noise) c = static_cast<char>(byte(random));
    ExpectGridOrOneLineError(noise);
    ExpectGridOrOneLineError("ncols 2 nrows 1 xllcorner 0 yllcorner 0 cellsize 1\n" + noise);
  }
  // A long run of junk is named, not repeated whole.
  ExpectGridOrOneLineError("ncols 1 nrows 1 xllcorner 0 yllcorner 0 cellsize 1\n" + std::string(5000, 'x'));
}

TEST(AsciiGrid, AHeaderPromisingMoreThanTheFileHoldsIsCutShort) {
  try {
    AsciiGrid::Parse("ncols 10000 nrows 10000 xllcorner 0 yllcorner 0 cellsize 1\n1 2 3\n", "big.asc");
    FAIL() << "parsed";
  } catch (const GridError& e) {
    EXPECT_NE(std::string(e.what()).find("3 of 100000000"), std::string::npos) << e.what();
  }
}

TEST(AsciiGrid, EveryPointHasAHeight) {
  const AsciiGrid grid = AsciiGrid::Parse(kGrid, "t.asc");
  const double inf = std::numeric_limits<double>::infinity();
  // The south-east cell, no-data, filled from a neighbour.
  EXPECT_DOUBLE_EQ(grid.HeightAt(inf, -inf), grid.HeightAt(1025, 2005));
  EXPECT_DOUBLE_EQ(grid.HeightAt(-inf, inf), 1);
}

// A plane rising eastward by slope metres per metre.
class Ramp final : public HeightSource {
 public:
  explicit Ramp(double slope) : slope_(slope) {}
  double HeightAt(double x, double) const override { return 100 + slope_ * (x - 118); }
  Extent extent() const override { return Extent{0, 0, 1000, 1000}; }

 private:
  double slope_;
};

double MeanBrightness(const platform::Bitmap& b) {
  double sum = 0;
  for (const std::uint32_t p : b.pixels) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  return sum / b.pixels.size();
}

TEST(TopographicMap, ShadesSlopesFacingTheNorthWestLight) {
  const Ramp facingWest(0.3), facingEast(-0.3);
  platform::Bitmap west(16, 16), east(16, 16);
  // A small tile away from any grid line, at the same mean height on both.
  const PixelRect rect{110, 110, 16, 16};
  TopographicMap(facingWest).Paint(west, rect, PixelGrid{1.0});
  TopographicMap(facingEast).Paint(east, rect, PixelGrid{1.0});
  EXPECT_GT(MeanBrightness(west), MeanBrightness(east) + 20);
}

TEST(TopographicMap, ShadingOverAGridHasNoStepsAtItsCells) {
  // Heights rising ever faster eastward, 10 m cells; bilinear between the
  // cell centres, so the slope jumps at every centre.
  std::string text = "ncols 7 nrows 1 xllcorner 200 yllcorner 200 cellsize 10\n";
  for (int j = 0; j < 7; ++j) text += std::to_string(5 + 0.4 * j * j) + " ";
  const AsciiGrid grid = AsciiGrid::Parse(text, "steps.asc");
  platform::Bitmap tile(50, 1);
  // 1 m pixels from easting 210 to 260, along the row's middle.
  TopographicMap(grid).Paint(tile, PixelRect{210, 205, 50, 1}, PixelGrid{1.0});
  const auto brightness = [&tile](int c) {
    const std::uint32_t p = tile.At(c, 0);
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
  };
  for (int c = 1; c < 50; ++c) EXPECT_LE(std::abs(brightness(c) - brightness(c - 1)), 4) << "pixel " << c;
  // Yet the slope facing the light more and more shows.
  EXPECT_GT(brightness(45), brightness(5) + 20);
}

TEST(TopographicMap, DrawsTheKilometreGridNorthUp) {
  const Ramp flat(0);
  // 20 m pixels; rows run from northing 1090 (row 0) down to 910 (row 9),
  // so the 1000 m line, half a pixel wide each side, takes row 5 (990).
  const PixelRect rect{20, 45, 10, 10};
  platform::Bitmap tile(10, 10);
  TopographicMap(flat).Paint(tile, rect, PixelGrid{20.0});
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(tile.At(c, 5), TopographicMap::kGridColour) << c;
    EXPECT_NE(tile.At(c, 4), TopographicMap::kGridColour) << c;
    EXPECT_NE(tile.At(c, 6), TopographicMap::kGridColour) << c;
  }
}

TEST(TopographicMap, SampleLandscapeHasHillsAndValleys) {
  const SampleLandscape sample;
  double low = 1e9, high = -1e9;
  for (double x = 0; x <= 40000; x += 500)
    for (double y = 0; y <= 40000; y += 500) {
      low = std::min(low, sample.HeightAt(x, y));
      high = std::max(high, sample.HeightAt(x, y));
    }
  EXPECT_GT(high - low, 250);
  EXPECT_LT(high - low, 800);
  // Smooth at mesh scale: under 10 m between samples 20 m apart.
  EXPECT_LT(std::abs(sample.HeightAt(14000, 24000) - sample.HeightAt(14020, 24000)), 10);
}

TEST(ImageMap, StretchesTheImageNorthUpOverTheExtent) {
  // West half red, east half blue in the north row; green south row.
  platform::Bitmap image(2, 2);
  image.At(0, 0) = 0xFFFF0000u;
  image.At(1, 0) = 0xFF0000FFu;
  image.At(0, 1) = image.At(1, 1) = 0xFF00FF00u;
  const ImageMap map(image, Extent{0, 0, 100, 100});
  platform::Bitmap tile(12, 12);
  // 10 m pixels from easting -10 to 110, northing -10 to 110.
  map.Paint(tile, PixelRect{-1, -1, 12, 12}, PixelGrid{10.0});
  EXPECT_EQ(tile.At(2, 2), 0xFFFF0000u);
  EXPECT_EQ(tile.At(9, 2), 0xFF0000FFu);
  EXPECT_EQ(tile.At(5, 9), 0xFF00FF00u);
  EXPECT_EQ(tile.At(0, 0), ImageMap::kOutsideColour);
  EXPECT_EQ(tile.At(11, 6), ImageMap::kOutsideColour);
}

TEST(ImageMap, ANonPngFileIsAnErrorNamingIt) {
  const std::string path = testing::TempDir() + "not_a_png.png";
  std::ofstream(path) << "hello";
  try {
    LoadPng(path);
    FAIL();
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace host
