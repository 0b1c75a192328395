// The reads' budget a view is given when the user sets none.
#include "host/region/cache_size.h"

#include <gtest/gtest.h>

#include "host/region/region_data.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

struct SizeCase {
  const char* what;
  host::CacheDemand demand;
  std::size_t expected;
};

TEST(CacheSizeTest, SizedByTheRasterAndTheView) {
  // Heights take 8 bytes a cell, three quarters of the budget.
  const SizeCase cases[] = {
      // 2000 x 2000 cells: 32 MB of heights, all in reach.
      {"a small raster, wholly in reach, smaller than the least", {2000.0 * 2000, 10, 5000}, host::kSmallestCacheBytes},
      // 4000 x 4000: 128 MB of heights, 171 MB with GDAL's share.
      {"a raster that fits: all of it", {4000.0 * 4000, 10, 30000}, 170666666},
      // The same cells, but the view reaches 5 km: 2 x 5000 / 10 + 512
      // cells across, 10.5 MB, so the least.
      {"a raster larger than the view: what is in reach", {4000.0 * 4000, 10, 5000}, host::kSmallestCacheBytes},
      // 20000 x 20000 of 5 m at 79 km: 13.3 GB in reach.
      {"a raster larger than the budget", {20000.0 * 20000, 5, 78782}, 64 * kMiB},
      {"a view of no reach", {20000.0 * 20000, 5, 0}, host::kDefaultCacheBytes},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t sized = host::SizedCacheBytes(c.demand);
    EXPECT_NEAR(static_cast<double>(sized), static_cast<double>(c.expected), 1.0 * kMiB);
    EXPECT_GE(sized, host::kSmallestCacheBytes);
    EXPECT_LE(sized, host::kDefaultCacheBytes);
  }
}

}  // namespace
