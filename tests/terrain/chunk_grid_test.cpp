#include "terrain/chunk_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "grid_fixture.h"
#include "terrain/chunk_budget.h"

namespace terrain_test {
namespace {

using terrain::ChunkKey;

class ChunkGridTest : public GridFixture {};

TEST(MaxChunks, FromTextureBudgetAndTriangles) {
  struct Case {
    const char* what;
    std::uint32_t tileWidth, tileHeight;
    double budget;
    std::int32_t samplesPerChunk;
    double maxTriangles;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"budget only", 256, 256, 32000000, 10, -1, 122},
      {"triangle limit above the budget's", 256, 256, 32000000, 10, 1e5, 122},
      {"triangle limit below it", 256, 256, 32000000, 10, 1e4, 50},
      {"budget yielding 0", 256, 256, 1000, 10, -1, 1},
      {"triangles yielding 0", 256, 256, 32000000, 10, 100, 1},
      {"no budget, no limit", 256, 256, 0, 10, 0, 1048576},
      {"no tile texture", 0, 256, 32000000, 10, -1, 1048576},
      {"huge budget capped", 16, 16, 1e300, 10, -1, 1048576},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terrain::MaxChunksFor(c.tileWidth, c.tileHeight, c.budget, c.samplesPerChunk, c.maxTriangles),
              c.expected)
        << c.what;
}

TEST_F(ChunkGridTest, GeometryFromSettingsAndDevice) {
  display.MaxTriangles = 1e5;
  Recompute();
  EXPECT_EQ(grid.SampleSpacing, 40 * 256);
  EXPECT_EQ(grid.TileTextureWidth, 256u);
  EXPECT_EQ(grid.TileTextureHeight, 256u);
  // 10 pixels a sample, 25 samples in 256 texels.
  EXPECT_EQ(grid.ChunkSizeX, 250);
  EXPECT_EQ(grid.ChunkSizeY, 250);
  // The budget allows 122 tiles of 256 × 256; 1e5 triangles of 2 × 25²
  // each allow 80.
  EXPECT_EQ(grid.MaxChunks, 80);
  EXPECT_EQ(grid.NearPlaneDistance, 10);
  EXPECT_EQ(grid.FarPlaneDistance, 5000);
  EXPECT_EQ(grid.ResourcePool, d3d::D3DPOOL_MANAGED);
}

TEST_F(ChunkGridTest, GeometryLimitsAndStretch) {
  struct Case {
    const char* what;
    std::uint32_t deviceMax;
    std::int32_t settingWidth, stretch, sampleStretch;
    double sampleDistance;
    std::uint32_t tileWidth;
    std::int32_t chunkSize, sampleSpacing;
  };
  const Case cases[] = {
      {"device below the setting", 128, 256, 1, 1, 40, 128, 120, 40 * 256},
      {"texture stretch", 4096, 256, 2, 1, 40, 256, 500, 40 * 256},
      {"sample stretch", 4096, 256, 1, 2, 40, 256, 240, 80 * 256},
      // 50 m samples over 4 m pixels: 12 pixels a sample, 21 samples.
      {"pixels per sample rounded down", 4096, 256, 1, 1, 50, 256, 252, 50 * 256},
      // Samples closer than a pixel: one sample per 4 m pixel.
      {"sample shorter than a pixel", 4096, 256, 1, 1, 2, 256, 256, 4 * 256},
      {"no sample distance", 4096, 256, 1, 1, 0, 256, 256, 4 * 256},
      // One sample is wider than the tile texture: a chunk of one sample.
      {"sample wider than the tile", 4096, 16, 1, 1, 400, 16, 100, 400 * 256},
  };
  for (const Case& c : cases) {
    display.MaxTextureWidth = c.settingWidth;
    display.TextureStretchFactor = c.stretch;
    display.SampleStretchFactor = c.sampleStretch;
    terrain.SampleDistance = c.sampleDistance;
    terrain::GeometrySources sources = Sources();
    sources.maxTextureWidth = c.deviceMax;
    grid.RecomputeChunkGeometry(sources);
    EXPECT_EQ(grid.TileTextureWidth, c.tileWidth) << c.what;
    EXPECT_EQ(grid.ChunkSizeX, c.chunkSize) << c.what;
    EXPECT_EQ(grid.ChunkSizeY, c.chunkSize) << c.what;
    EXPECT_EQ(grid.SampleSpacing, c.sampleSpacing) << c.what;
  }
}

TEST_F(ChunkGridTest, WithoutMapTypeSettingsSamplesEvery50Metres) {
  grid.FarPlaneDistance = 1234;
  terrain::GeometrySources sources = Sources();
  sources.terrain = nullptr;
  grid.RecomputeChunkGeometry(sources);
  EXPECT_EQ(grid.SampleSpacing, 12800);
  EXPECT_EQ(grid.FarPlaneDistance, 1234);
}

TEST_F(ChunkGridTest, ResourcePoolFromTheTwoFlags) {
  struct Case {
    bool forceDefault, forceManaged;
    d3d::Pool expected;
  };
  for (const Case& c : {Case{false, false, d3d::D3DPOOL_MANAGED}, Case{true, false, d3d::D3DPOOL_DEFAULT},
                        Case{false, true, d3d::D3DPOOL_MANAGED}, Case{true, true, d3d::D3DPOOL_MANAGED}}) {
    display.ForceDefaultPool = c.forceDefault;
    display.ForceManagedPool = c.forceManaged;
    Recompute();
    EXPECT_EQ(grid.ResourcePool, c.expected) << c.forceDefault << c.forceManaged;
  }
}

TEST_F(ChunkGridTest, KeysAndRectangles) {
  Recompute();
  EXPECT_EQ(grid.ChunkKeyAt(0, 0), (ChunkKey{0, 0}));
  EXPECT_EQ(grid.ChunkKeyAt(249, 250), (ChunkKey{0, 1}));
  EXPECT_EQ(grid.ChunkKeyAt(-1, -250), (ChunkKey{0, -1}));  // truncation toward zero
  const platform::Rect pixels = grid.ChunkPixelRect({2, -3});
  EXPECT_EQ(pixels.left, 500);
  EXPECT_EQ(pixels.top, -750);
  EXPECT_EQ(pixels.right, 750);
  EXPECT_EQ(pixels.bottom, -500);
  const terrain::WorldRect world = grid.PixelRectToWorld(pixels);
  EXPECT_EQ(world.left, 2000 * 256);
  EXPECT_EQ(world.top, -3000 * 256);
  EXPECT_EQ(world.right, 3000 * 256);
  EXPECT_EQ(world.bottom, -2000 * 256);
  EXPECT_EQ(grid.EyeKeyAt(4999.99, 1000.0), (ChunkKey{4, 1}));
  EXPECT_EQ(grid.DistanceSq({3, -1}, {1, 1}), 8e6);
}

TEST_F(ChunkGridTest, RangeRadiiAndLimit) {
  Recompute();
  struct Case {
    double eyeHeight;
    std::size_t positions;
  };
  // 13 × 13 positions examined; (dc² + dr²) × 10⁶ ≤ 6000² + height².
  for (const Case& c : {Case{0, 113}, Case{2000, 129}}) {
    eye.EyeHeight = c.eyeHeight;
    EXPECT_EQ(grid.UpdateChunkSelection(eye, Elsewhere()), 0);
    EXPECT_EQ(grid.NearbyChunks.size(), c.positions) << c.eyeHeight;
    const double limitSq = 6000.0 * 6000 + c.eyeHeight * c.eyeHeight;
    for (const auto& e : grid.NearbyChunks) {
      ASSERT_LE(e.distanceSq, limitSq);
      ASSERT_LE(std::abs(e.key.column), 6);
      ASSERT_LE(std::abs(e.key.row), 6);
    }
  }
}

TEST_F(ChunkGridTest, PositionsAreAroundTheEyesChunk) {
  Recompute();
  eye = {7500, -2500, 0};  // pixel (1875, -625): chunk (7, -2)
  grid.UpdateChunkSelection(eye, Elsewhere());
  EXPECT_EQ(grid.EyeKey, (ChunkKey{7, -2}));
  EXPECT_EQ(grid.NearbyChunks.begin()->key, (ChunkKey{7, -2}));
  EXPECT_EQ(grid.NearbyChunks.begin()->distanceSq, 0);
  EXPECT_EQ(std::prev(grid.NearbyChunks.end())->distanceSq, 36e6);
}

TEST_F(ChunkGridTest, MaxTexturesToConsiderShrinksBothRadii) {
  Recompute();
  struct Case {
    double maxTextures;
    int radius;
    std::size_t positions;
  };
  // q = 4 × 6 × 6 / 36 = 4 shrinks the radii to 3 (all 49 in range); 144
  // gives q = 1, which leaves them.
  for (const Case& c : {Case{36, 3, 49}, Case{144, 6, 113}, Case{-1, 6, 113}}) {
    display.MaxTexturesToConsider = c.maxTextures;
    grid.UpdateChunkSelection(eye, Elsewhere());
    EXPECT_EQ(grid.NearbyChunks.size(), c.positions) << c.maxTextures;
    int widest = 0;
    for (const auto& e : grid.NearbyChunks) widest = std::max(widest, std::abs(e.key.column));
    EXPECT_EQ(widest, c.radius) << c.maxTextures;
  }
}

TEST_F(ChunkGridTest, EyeChunkAndEdgeNeighboursAreVisibleWithoutATestInLoopOrder) {
  Recompute();
  grid.UpdateChunkSelection(eye, Elsewhere());
  // Equal distances in the order of the loops: column offset, then row.
  const std::vector<ChunkKey> visible = {{0, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 0}};
  EXPECT_EQ(Keys(grid.VisibleChunks), visible);
  const std::vector<ChunkKey> nearest = Keys(grid.NearbyChunks);
  const std::vector<ChunkKey> diagonals = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  EXPECT_EQ(std::vector<ChunkKey>(nearest.begin(), nearest.begin() + 5), visible);
  EXPECT_EQ(std::vector<ChunkKey>(nearest.begin() + 5, nearest.begin() + 9), diagonals);
}

TEST_F(ChunkGridTest, VisibleChunksLieInTheView) {
  Recompute();
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  const std::vector<ChunkKey> visible = Keys(grid.VisibleChunks);
  const auto has = [&visible](ChunkKey k) { return std::find(visible.begin(), visible.end(), k) != visible.end(); };
  EXPECT_TRUE(has({0, 4}));
  EXPECT_TRUE(has({1, 3}));
  EXPECT_TRUE(has({1, 1}));  // a diagonal neighbour ahead, through the test
  EXPECT_FALSE(has({-1, -1}));  // a diagonal neighbour behind
  EXPECT_FALSE(has({0, -4}));
  EXPECT_FALSE(has({5, 0}));
  // Nearest first, a subset of the positions in range.
  EXPECT_TRUE(std::is_sorted(grid.VisibleChunks.begin(), grid.VisibleChunks.end(),
                             [](const auto& a, const auto& b) { return a.distanceSq < b.distanceSq; }));
  EXPECT_LT(grid.VisibleChunks.size(), grid.NearbyChunks.size());
}

TEST_F(ChunkGridTest, LoadedChunksOutOfViewBecomeEvictionCandidates) {
  Recompute();
  grid.Chunks[{0, 2}].InView = false;
  grid.Chunks[{0, -3}].InView = true;
  grid.Chunks[{9, 9}].InView = true;  // out of range altogether
  grid.EvictionFromFullScan = true;
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  EXPECT_TRUE(grid.Chunks.at({0, 2}).InView);
  EXPECT_FALSE(grid.Chunks.at({0, -3}).InView);
  EXPECT_FALSE(grid.Chunks.at({9, 9}).InView);
  const std::vector<ChunkKey> candidates = {{0, -3}, {9, 9}};
  EXPECT_EQ(Keys(grid.EvictionCandidates), candidates);
  EXPECT_EQ(grid.EvictionCandidates.begin()->distanceSq, 9e6);
  EXPECT_FALSE(grid.EvictionFromFullScan);
  EXPECT_TRUE(grid.LoadPending);
  EXPECT_EQ(grid.Chunks.size(), 3u);  // the pass releases nothing
}

TEST_F(ChunkGridTest, RefreshMarksEveryChunkAndReselects) {
  Recompute();
  grid.Chunks[{0, 1}];
  grid.Chunks[{0, -3}];
  grid.RefreshChunks(4321, eye, LookingNorth(eye));
  for (const auto& [key, chunk] : grid.Chunks) {
    EXPECT_TRUE(chunk.RefreshPending);
    EXPECT_EQ(chunk.RefreshTime, 4321);
  }
  EXPECT_TRUE(grid.LoadPending);
  EXPECT_FALSE(grid.VisibleChunks.empty());
}

TEST_F(ChunkGridTest, ClearAndRecomputeDiscardEverything) {
  Recompute();
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  grid.Chunks[{0, 1}];
  grid.Chunks[{0, -3}];
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  Recompute();
  EXPECT_TRUE(grid.Chunks.empty());
  EXPECT_TRUE(grid.NearbyChunks.empty());
  EXPECT_TRUE(grid.VisibleChunks.empty());
  EXPECT_TRUE(grid.EvictionCandidates.empty());
}

TEST_F(ChunkGridTest, NoGeometryYetSelectsNothing) {
  grid.Chunks[{0, 0}].InView = true;
  EXPECT_EQ(grid.UpdateChunkSelection(eye, LookingNorth(eye)), 0);
  EXPECT_TRUE(grid.NearbyChunks.empty());
  EXPECT_FALSE(grid.Chunks.at({0, 0}).InView);
}

}  // namespace
}  // namespace terrain_test
