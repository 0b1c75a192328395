// The block cache's bound when a view sizes it after blocks were read; a
// raster and its copies on other threads sharing it.
#include "host/region/block_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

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

TEST(BlockCacheTest, ARasterAndItsCopiesShareTheirSourceTillTheLastGoes) {
  host::BlockCache cache(1000);
  const std::uint64_t raster = cache.SourceFor("dem.tif, 200 x 200");
  const std::uint64_t copy = cache.SourceFor("dem.tif, 200 x 200");
  const std::uint64_t other = cache.SourceFor("dem.tif, 100 x 100");
  EXPECT_EQ(copy, raster);
  EXPECT_NE(other, raster);
  const auto read = [&](std::uint64_t source) {
    return cache.Get<int>(host::BlockKey{source, 0, 0, 0}, [](std::size_t& bytes) {
      bytes = 100;
      return std::make_shared<const int>(1);
    });
  };
  read(raster);
  read(other);
  EXPECT_EQ(cache.blocksHeld(), 2u);
  cache.Forget(copy);  // the raster still reads its blocks
  EXPECT_EQ(cache.blocksHeld(), 2u);
  cache.Forget(raster);
  EXPECT_EQ(cache.blocksHeld(), 1u);
}

TEST(BlockCacheTest, ThreadsMissingTheSameBlockGetTheOneKept) {
  host::BlockCache cache(100 * 64);
  std::atomic<int> loads = 0;
  std::vector<std::vector<std::shared_ptr<const int>>> got(6);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < got.size(); ++t) {
      threads.emplace_back([&, t] {
        for (int column = 0; column < 64; ++column) {
          got[t].push_back(cache.Get<int>(host::BlockKey{1, 0, column, 0}, [&](std::size_t& bytes) {
            ++loads;
            bytes = 100;
            return std::make_shared<const int>(column);
          }));
        }
      });
    }
  }
  EXPECT_EQ(cache.blocksHeld(), 64u);
  EXPECT_EQ(cache.bytesHeld(), 6400u);
  EXPECT_GE(loads, 64);
  // Every thread holds the block that was kept, whoever made it.
  for (int column = 0; column < 64; ++column) {
    const std::shared_ptr<const int> kept = cache.Get<int>(host::BlockKey{1, 0, column, 0}, [](std::size_t&) {
      ADD_FAILURE() << "a kept block made again";
      return std::make_shared<const int>(-1);
    });
    for (const auto& blocks : got) EXPECT_EQ(*blocks[static_cast<std::size_t>(column)], column);
    EXPECT_EQ(*kept, column);
  }
}

}  // namespace
