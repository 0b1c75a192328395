// The block cache's bound when a view sizes it after blocks were read.
#include "host/region/block_cache.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<const int> Read(host::BlockCache& cache, int column, int* loads) {
  return cache.Get<int>(host::BlockKey{1, 0, column, 0}, [&](std::size_t& bytes) {
    ++*loads;
    bytes = 100;
    return std::make_shared<const int>(column);
  });
}

TEST(BlockCacheTest, ASmallerCapacityLetsTheLeastRecentlyUsedGoFirst) {
  host::BlockCache cache(400);
  int loads = 0;
  for (int column = 0; column < 4; ++column) Read(cache, column, &loads);
  Read(cache, 0, &loads);  // now the most recent
  ASSERT_EQ(loads, 4);
  cache.SetCapacity(200);
  EXPECT_EQ(cache.bytesHeld(), 200u);
  EXPECT_EQ(cache.blocksHeld(), 2u);
  // Column 0 and column 3 stayed; 1 and 2 are read again.
  Read(cache, 0, &loads);
  Read(cache, 3, &loads);
  EXPECT_EQ(loads, 4);
  Read(cache, 1, &loads);
  EXPECT_EQ(loads, 5);
  // Later blocks keep to the new bound.
  EXPECT_LE(cache.bytesHeld(), 200u);
  cache.SetCapacity(1000);
  for (int column = 4; column < 10; ++column) Read(cache, column, &loads);
  EXPECT_EQ(cache.bytesHeld(), 800u);
}

}  // namespace
