/*
 * Checks FillFromNearest against a brute-force search. Valid cells hold their own index and holes
 * hold NaN, so after the in-place fill each former hole names its source, and the squared distance
 * to that source is compared with the best found by looking at every cell. Random grids and a
 * table of chosen shapes go through the same checker, which relies on each grid having at least
 * one valid cell.
 */
#include "host/region/nearest_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

namespace host {
namespace {

// NaN is unequal even to itself, so holes are told apart with std::isnan, not ==.
constexpr float kHole = std::numeric_limits<float>::quiet_NaN();

// Squared distance from cell i to the nearest valid cell, by looking at
// every cell.
long long NearestSq(const std::vector<float>& cells, int columns, std::size_t i) {
  // Stays at this maximum if no cell is valid, which both tests rule out.
  long long best = std::numeric_limits<long long>::max();
  const long long r = static_cast<long long>(i) / columns, c = static_cast<long long>(i) % columns;
  for (std::size_t j = 0; j < cells.size(); ++j) {
    if (std::isnan(cells[j])) continue;
    const long long dr = static_cast<long long>(j) / columns - r, dc = static_cast<long long>(j) % columns - c;
    best = std::min(best, dr * dr + dc * dc);
  }
  return best;
}

// Every valid cell holds its own index, so a filled cell names the cell it
// was filled from.
// Also checks the farthest fill it reports for the cells within.
void ExpectNearestEverywhere(std::vector<float> cells, int columns, int rows, const CellRect& within) {
  const std::vector<float> before = cells;
  const std::int64_t farthest = FillFromNearest(cells, columns, rows, within);
  // The farthest fill is a squared distance over the holes inside within, 0 if it has none. The
  // second loop covers the whole grid, since holes outside within must be filled too.
  long long expected = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int c = static_cast<int>(i % static_cast<std::size_t>(columns)), r = static_cast<int>(i / static_cast<std::size_t>(columns));
    const bool inside = c >= within.column && c < within.column + within.columns && r >= within.row &&
                        r < within.row + within.rows;
    if (inside && std::isnan(before[i])) expected = std::max(expected, NearestSq(before, columns, i));
  }
  EXPECT_EQ(farthest, expected);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!std::isnan(before[i])) {
      ASSERT_EQ(cells[i], before[i]) << "valid cell " << i << " changed";
      continue;
    }
    ASSERT_FALSE(std::isnan(cells[i])) << "cell " << i << " left empty";
    // Float holds these indices exactly: the largest grid is 23 x 17 = 391 cells, far below 2^24.
    const auto source = static_cast<std::size_t>(cells[i]);
    ASSERT_LT(source, cells.size());
    ASSERT_FALSE(std::isnan(before[source])) << "cell " << i << " filled from a hole";
    const long long dr = static_cast<long long>(source) / columns - static_cast<long long>(i) / columns;
    const long long dc = static_cast<long long>(source) % columns - static_cast<long long>(i) % columns;
    // Distances are compared, not sources, because ties may go either way: in the 8 x 8 case, cell
    // 7 is 49 from both corner 0 and corner 63.
    ASSERT_EQ(dr * dr + dc * dc, NearestSq(before, columns, i)) << "cell " << i << " of " << columns << "x" << rows;
  }
}

TEST(FillFromNearest, TakesTheNearestValidCellOfRandomGrids) {
  std::mt19937 random(15);
  for (int round = 0; round < 300; ++round) {
    const int columns = 1 + static_cast<int>(random() % 23), rows = 1 + static_cast<int>(random() % 17);
    // From a few valid cells among many holes to a few holes.
    const double validShare = std::uniform_real_distribution<double>(0.01, 0.95)(random);
    std::vector<float> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (std::size_t i = 0; i < cells.size(); ++i)
      cells[i] = std::uniform_real_distribution<double>(0, 1)(random) < validShare ? static_cast<float>(i) : kHole;
    // With a share near 0.01 a small grid can come out all holes, leaving nothing to fill from, so
    // one random cell is made valid.
    const std::size_t surelyValid = random() % cells.size();
    cells[surelyValid] = static_cast<float>(surelyValid);
    SCOPED_TRACE(round);
    // Within the whole grid, or a part of it.
    const int c0 = static_cast<int>(random() % static_cast<unsigned>(columns));
    const int r0 = static_cast<int>(random() % static_cast<unsigned>(rows));
    // Odd rounds take the whole grid. Even rounds take at least one cell and never pass the edge:
    // with 10 columns and c0 at 7, the width is 1 to 3.
    const CellRect within = round % 2 ? CellRect{0, 0, columns, rows}
                                      : CellRect{c0, r0, 1 + static_cast<int>(random() % static_cast<unsigned>(columns - c0)),
                                                 1 + static_cast<int>(random() % static_cast<unsigned>(rows - r0))};
    ExpectNearestEverywhere(cells, columns, rows, within);
  }
}

TEST(FillFromNearest, EdgeShapes) {
  struct Case {
    const char* name;
    int columns, rows;
    std::vector<int> valid;  // indices of the valid cells
  };
  // Indices run row by row: 31 in the 9 x 7 grid is row 3, column 4, its centre. NoHoles expects a
  // farthest fill of 0.
  const Case cases[] = {
      {"OneValidCorner", 9, 7, {0}},
      {"OneValidCentre", 9, 7, {31}},
      {"OneRow", 12, 1, {3, 10}},
      {"OneColumn", 1, 12, {0, 11}},
      {"ValidFarCorners", 8, 8, {0, 63}},
      {"EmptyColumnsBetween", 10, 4, {0, 30, 9}},
      {"NoHoles", 2, 2, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> cells(static_cast<std::size_t>(c.columns) * static_cast<std::size_t>(c.rows), kHole);
    for (const int i : c.valid) cells[static_cast<std::size_t>(i)] = static_cast<float>(i);
    ExpectNearestEverywhere(cells, c.columns, c.rows, CellRect{0, 0, c.columns, c.rows});
  }
}

}  // namespace
}  // namespace host
