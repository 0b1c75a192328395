// Rasters over a caller's cells: read where they lie through any strides,
// and drawn by the region exactly as a file of the same cells is.
#include "host/region/memory_raster.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "host/raster_fixtures.h"
#include "host/region/region_data.h"

namespace host {
namespace {

// Unequal counts, so that columns and lines taken for each other give wrong cells rather than pass
// unseen.
constexpr int kColumns = 7, kRows = 5;

double Value(int column, int line) { return 100.0 + 10.0 * line + column; }

// The cells of band b as GDAL reads them, line by line.
std::vector<double> Read(GDALDataset& dataset, int band = 1) {
  std::vector<double> cells(static_cast<std::size_t>(kColumns * kRows));
  // The buffer has the window's own size, so GDAL copies cells without resampling; spacings of 0
  // mean packed doubles. A failed read is recorded but does not stop the test.
  EXPECT_EQ(dataset.GetRasterBand(band)->RasterIO(GF_Read, 0, 0, kColumns, kRows, cells.data(), kColumns, kRows,
                                                  GDT_Float64, 0, 0, nullptr),
            CE_None);
  return cells;
}

std::vector<double> Expected() {
  std::vector<double> cells;
  for (int l = 0; l < kRows; ++l)
    for (int c = 0; c < kColumns; ++c) cells.push_back(Value(c, l));
  return cells;
}

TEST(MemoryRasterTest, CellsAreReadWhereTheyLieThroughAnyStrides) {
  // A block of int16 cells spread 3 apart each way, lines last first or
  // columns last first: the strides an array library hands over.
  struct Case {
    const char* name;
    bool linesReversed, columnsReversed;
  };
  for (const Case& c : {Case{"forward", false, false}, Case{"lines reversed", true, false},
                        Case{"columns reversed", false, true}, Case{"both reversed", true, true}}) {
    SCOPED_TRACE(c.name);
    // Counted in cells, not bytes: a line takes 3 * 7 * 3 = 63, of which its cells span only the
    // first 21. The rest keeps the filler -1, which is no Value, so a wrong stride shows.
    const std::int64_t step = 3, lineStep = step * kColumns * 3;
    std::vector<std::int16_t> block(static_cast<std::size_t>(lineStep * kRows), -1);
    for (int l = 0; l < kRows; ++l) {
      for (int col = 0; col < kColumns; ++col) {
        // Where the cell lies in the block; the value written is still that of the logical column
        // and line, so all four cases must read back the same.
        const int storedLine = c.linesReversed ? kRows - 1 - l : l;
        const int storedColumn = c.columnsReversed ? kColumns - 1 - col : col;
        block[static_cast<std::size_t>(storedLine * lineStep + storedColumn * step)] =
            static_cast<std::int16_t>(Value(col, l));
      }
    }
    CellArray cells;
    cells.type = CellType::kInt16;
    cells.columns = kColumns;
    cells.rows = kRows;
    // Strides are in bytes, two for each int16: 126 between lines and 6 between columns, negative
    // where the order is reversed.
    cells.lineStride = (c.linesReversed ? -lineStep : lineStep) * 2;
    cells.columnStride = (c.columnsReversed ? -step : step) * 2;
    // The data pointer is that of logical cell (0, 0), not of the block's start. With both
    // reversed that is 4 * 63 + 6 * 3 = 270 cells in, and the negative strides lead back to cell
    // 0.
    const std::int64_t first =
        (c.linesReversed ? (kRows - 1) * lineStep : 0) + (c.columnsReversed ? (kColumns - 1) * step : 0);
    cells.data = block.data() + first;
    // The cells stay in the block, which therefore has to outlive the dataset.
    const Dataset dataset = MemoryRaster(cells, {});
    EXPECT_EQ(Read(*dataset), Expected());
  }
}

TEST(MemoryRasterTest, ColourBandsAreRedGreenBlueAndAlpha) {
  // Pixel-interleaved bytes, as an (rows, columns, 4) array holds them.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kColumns * kRows * 4));
  // 140 bytes, 0 to 139, so none wraps and no two are alike.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i);
  CellArray cells;
  cells.data = pixels.data();
  cells.type = CellType::kUInt8;
  cells.columns = kColumns;
  cells.rows = kRows;
  cells.bands = 4;
  cells.lineStride = kColumns * 4;
  cells.columnStride = 4;
  cells.bandStride = 1;
  MemoryRasterOptions options;
  options.colour = true;
  const Dataset dataset = MemoryRaster(cells, options);
  const GDALColorInterp expected[] = {GCI_RedBand, GCI_GreenBand, GCI_BlueBand, GCI_AlphaBand};
  for (int b = 1; b <= 4; ++b) {
    EXPECT_EQ(dataset->GetRasterBand(b)->GetColorInterpretation(), expected[b - 1]);
    EXPECT_EQ(Read(*dataset, b)[9], static_cast<double>(pixels[9 * 4 + static_cast<std::size_t>(b - 1)]));
  }
  // GDAL's sign that the colour bands take their mask from the alpha band.
  EXPECT_TRUE(dataset->GetRasterBand(1)->GetMaskFlags() & GMF_ALPHA);
}

TEST(MemoryRasterTest, TheRegionDrawsItAsItDrawsAFileOfTheSameCells) {
  const host_test::GeoTransform geo = host_test::NorthUp(500000, 5100000, 30);
  host_test::Folder folder("memory_raster_test");
  const std::string file = host_test::WriteHeights(
      folder.Path("cells.tif"), host_test::RasterSpec(kColumns, kRows, geo).System("EPSG:32633").NoData(-9999),
      [](int c, int l) { return c == 3 && l == 2 ? -9999.0 : Value(c, l); });
  std::vector<float> cells;
  for (int l = 0; l < kRows; ++l)
    for (int c = 0; c < kColumns; ++c) cells.push_back(c == 3 && l == 2 ? -9999.0f : static_cast<float>(Value(c, l)));
  CellArray array;
  array.data = cells.data();
  array.type = CellType::kFloat32;
  array.columns = kColumns;
  array.rows = kRows;
  array.columnStride = 4;
  array.lineStride = 4 * kColumns;
  MemoryRasterOptions options;
  options.geoTransform = geo;
  options.crs = "EPSG:32633";
  options.noData = -9999;

  const RegionData fromFile(host_test::Dem(file));
  // The request names no file; the raster comes already opened, with the name it is to go by.
  const RegionData inMemory(RegionRequest{}, OpenRaster{"the cells", MemoryRaster(array, options)});
  EXPECT_EQ(inMemory.raster()->name(), "the cells");
  EXPECT_TRUE(inMemory.viewSystem()->SameAs(*fromFile.viewSystem()));
  for (const auto& [x, y] : {std::pair{500001.0, 5099999.0}, {500100.0, 5099925.0}, {500190.5, 5099960.25}}) {
    EXPECT_EQ(inMemory.heights().HeightAt(x, y), fromFile.heights().HeightAt(x, y)) << x << ", " << y;
  }
}

TEST(MemoryRasterTest, WhatCannotBeHeldIsRefused) {
  float cell = 1;
  // Has data, but no columns or rows are set.
  CellArray none;
  none.data = &cell;
  EXPECT_THROW(MemoryRaster(none, {}), std::invalid_argument);
  CellArray five = none;
  five.columns = five.rows = 1;
  // One more than red, green, blue and alpha can name.
  five.bands = 5;
  MemoryRasterOptions colour;
  colour.colour = true;
  EXPECT_THROW(MemoryRaster(five, colour), std::invalid_argument);
  CellArray one = none;
  one.columns = one.rows = 1;
  MemoryRasterOptions unknown;
  unknown.crs = "no such system";
  // Caught by hand because the message matters too: rfind from position 0 gives 0 only if the text
  // starts with "crs: ", naming the option at fault.
  try {
    MemoryRaster(one, unknown);
    ADD_FAILURE() << "an unknown system was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()).rfind("crs: ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace host
