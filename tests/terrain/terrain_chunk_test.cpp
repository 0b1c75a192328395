/*
 * Checks how a terrain chunk is built from a rectangle, a spacing and a height function, and how
 * it is then drawn, released and marked for reload. Each fixture test builds through one helper
 * into a recording device that keeps buffers and textures in readable memory, so vertices, texels,
 * device calls and live resource counts can be compared directly. Rectangles and spacings are
 * integers of 1/256 m, while vertices and height functions use metres. Errors are observed through
 * the module state, which is reset before each test, and two parameterised suites cover the mesh
 * layout and the outcome of each failing build step.
 */
#include "terrain/terrain_chunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "d3dx/math.h"
#include "process_state/module_state.h"
#include "support/device_call.h"
#include "support/memory_surface.h"
#include "support/resource_recording_device.h"

namespace terrain_test {
namespace {

using terrain::TerrainChunk;
using terrain::WorldRect;
using testing_support::DeviceCall;
using testing_support::DrawCall;
using testing_support::MemoryTexture;
using testing_support::MemoryVertexBuffer;
using testing_support::ResourceRecordingDevice;
using testing_support::TextureCall;

// One metre in rectangle units. Being a power of two, it makes the division back to metres exact,
// which the bitwise float comparisons below rely on.
constexpr std::int32_t kMetre = 256;

double Flat(double, double) { return 0.0; }

class TerrainChunkTest : public ::testing::Test {
 protected:
  // Puts a marker text in the error state. A test that still finds "before" afterwards knows that
  // no error text was written; an empty text could not be told from one that had been cleared.
  void SetUp() override {
    module.LastErrorText = "before";
    module.LastResult = 0;
  }

  // Runs Create with the fixture's device, tile and module state, so that a test names only what
  // it varies. The image is square, and its side must fit the 256-pixel tile. Spacing is in 1/256
  // m, like the rectangle.
  d3d::HRESULT Build(TerrainChunk& chunk, const WorldRect& rect, std::int32_t spacing,
                     const terrain::HeightFunction& height = Flat, std::uint32_t image = 64) {
    return chunk.Create(*device.get(), rect, image, image, tile.get(), spacing, d3d::D3DPOOL_MANAGED, height, module);
  }
  // The cast holds because the recording device supplied the buffer. Call it only after a build
  // that succeeded, since it dereferences the chunk's buffer; the reference is good only while the
  // chunk keeps that buffer.
  MemoryVertexBuffer& Buffer(TerrainChunk& chunk) { return static_cast<MemoryVertexBuffer&>(*chunk.VertexBuffer.get()); }

  d3d::Ref<ResourceRecordingDevice> device = ResourceRecordingDevice::Create();
  // Larger than the images used here, so there are source pixels outside the image to prove that
  // they are not copied.
  d3d::Ref<testing_support::MemorySurface> tile =
      testing_support::MemorySurface::Create(256, 256, d3d::D3DFMT_X8R8G8B8);
  process_state::ModuleState module;
};

// The negative cases are the point: C++ integer division truncates, giving -7 / 2 = -3, whereas
// the floor is -4. Exact quotients such as -8 / 2 must not be lowered a step further.
TEST(FloorDivide, RoundsTowardMinusInfinity) {
  struct Case {
    std::int64_t a, b;
    double expected;
  };
  for (const Case& c : {Case{7, 2, 3}, Case{-7, 2, -4}, Case{-8, 2, -4}, Case{0, 5, 0}, Case{-1, 256, -1},
                        Case{255, 256, 0}, Case{-256, 256, -1}}) {
    EXPECT_EQ(terrain::FloorDivide(c.a, c.b), c.expected) << c.a << " / " << c.b;
  }
}

// One rectangle and the mesh expected from it. The strip count is the number of whole spacings
// across in x; the samples per strip are the whole spacings in y plus one, because both ends of a
// strip need a vertex pair.
struct LayoutCase {
  const char* name;
  WorldRect rect;
  std::int32_t spacing;
  std::int32_t strips;
  std::int32_t samplesPerStrip;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ChunkLayoutTest : public TerrainChunkTest, public ::testing::WithParamInterface<LayoutCase> {};

// Strip s runs along increasing y at x0 = left + s × spacing, each pair
// spanning one spacing in x; a remainder of the rectangle is left out.
TEST_P(ChunkLayoutTest, StripsCoverTheRectangleInWholeSpacings) {
  const LayoutCase& c = GetParam();
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, c.rect, c.spacing), d3d::S_OK);
  EXPECT_EQ(chunk.StripCount, c.strips);
  EXPECT_EQ(chunk.SamplesPerStrip, c.samplesPerStrip);
  // Stops the test here if no buffer was made, since the next lines index the log.
  ASSERT_EQ(device->log().buffers.size(), 1u);
  // A pair is two vertices of 32 bytes: three floats of position, three of normal and two of
  // texture coordinates. The exact 40 m square thus needs 4 × 5 × 64 = 1280 bytes.
  EXPECT_EQ(device->log().buffers[0].length, static_cast<std::uint32_t>(c.strips * c.samplesPerStrip * 64));
  // Position, normal and one texture coordinate set (0x002 | 0x010 | 0x100), which must agree with
  // the 32-byte vertex.
  EXPECT_EQ(device->log().buffers[0].fvf, 0x112u);

  MemoryVertexBuffer& buffer = Buffer(chunk);
  const double sp = c.spacing / 256.0;
  for (int s = 0; s < c.strips; ++s) {
    for (int i = 0; i < c.samplesPerStrip; ++i) {
      // Strips lie one after another in the buffer, and the two vertices of a pair are neighbours:
      // the even index is the left side, the odd one the right. With 5 samples, strip 1 pair 2 is
      // at vertices 14 and 15.
      const auto& a = buffer.vertex(static_cast<std::size_t>((s * c.samplesPerStrip + i) * 2));
      const auto& b = buffer.vertex(static_cast<std::size_t>((s * c.samplesPerStrip + i) * 2 + 1));
      // Exact equality is fair here: these coordinates are multiples of 1/256 m small enough for a
      // float to hold without rounding.
      const float x0 = static_cast<float>(c.rect.left / 256.0 + s * sp);
      const float y = static_cast<float>(c.rect.top / 256.0 + i * sp);
      ASSERT_EQ(a.x, x0) << "strip " << s << " pair " << i;
      ASSERT_EQ(a.y, y);
      ASSERT_EQ(b.x, static_cast<float>(c.rect.left / 256.0 + s * sp + sp));
      ASSERT_EQ(b.y, y);
    }
  }
  // The mesh never reaches past the rectangle.
  const auto& last = buffer.vertex(buffer.vertexCount() - 1);
  EXPECT_LE(last.x, c.rect.right / 256.0);
  EXPECT_LE(last.y, c.rect.bottom / 256.0);
}

// JustShort shows the effect of one missing unit: 10239 / 2560 gives 3 whole spacings, so 3 strips
// of 4 samples. The case away from the origin catches a size taken from the right or bottom edge
// alone instead of from the difference of the edges.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, ChunkLayoutTest,
    ::testing::Values(
        // n × n spacings: n strips of n + 1 pairs, 2n² triangles.
        LayoutCase{"Exact", {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre, 4, 5},
        LayoutCase{"ExactAwayFromOrigin", {-5000 * kMetre, 2000 * kMetre, -4950 * kMetre, 2050 * kMetre},
                   10 * kMetre, 5, 6},
        // 4 spacings and a bit across, 3 and a bit down: the remainder is cut.
        LayoutCase{"Remainder", {0, 0, 40 * kMetre + 100, 30 * kMetre + 200}, 10 * kMetre, 4, 4},
        LayoutCase{"JustShort", {0, 0, 40 * kMetre - 1, 40 * kMetre - 1}, 10 * kMetre, 3, 4}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// For n = 6 there are 6 strips of 7 pairs, 84 vertices in all. A strip of 14 vertices makes 12
// triangles, and 6 × 12 = 72 = 2 × 6². The total is summed from the recorded draw calls, so buffer
// and drawing must agree.
TEST_F(TerrainChunkTest, ExactSquareHasTwoNSquaredTriangles) {
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, {0, 0, 60 * kMetre, 60 * kMetre}, 10 * kMetre), d3d::S_OK);
  const int n = 6;
  EXPECT_EQ(Buffer(chunk).vertexCount(), static_cast<std::size_t>(2 * n * (n + 1)));
  chunk.InView = true;
  chunk.Draw(*device.get(), module);
  std::uint32_t triangles = 0;
  for (const DrawCall& d : device->log().draws) triangles += d.primitiveCount;
  EXPECT_EQ(triangles, static_cast<std::uint32_t>(2 * n * n));
}

TEST_F(TerrainChunkTest, HeightsAndNormalsComeFromTheHeightFunction) {
  // A plane rising to the east and, less, to the north.
  const auto slope = [](double x, double y) { return 0.5 * x + 0.25 * y + 100.0; };
  // On this plane the differences are the same everywhere: 0.5 × 20 m in x and 0.25 × 20 m in y.
  // Edge vertices must match as well, so their neighbours are asked for outside the rectangle
  // rather than clamped to it.
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre, slope), d3d::S_OK);
  MemoryVertexBuffer& buffer = Buffer(chunk);
  // Central differences over one spacing, vertical fixed at two spacings:
  // (-10, -5, 20) normalised, tilted away from the rise.
  const double length = std::sqrt(10.0 * 10 + 5 * 5 + 20 * 20);
  for (std::size_t i = 0; i < buffer.vertexCount(); ++i) {
    const auto& v = buffer.vertex(i);
    ASSERT_FLOAT_EQ(v.z, static_cast<float>(slope(v.x, v.y)));
    ASSERT_NEAR(v.nx, -10 / length, 1e-6);
    ASSERT_NEAR(v.ny, -5 / length, 1e-6);
    ASSERT_NEAR(v.nz, 20 / length, 1e-6);
  }
}

TEST_F(TerrainChunkTest, NormalOfACurvedSurfaceUsesTheNeighboursOneSpacingAway) {
  const auto bowl = [](double x, double y) { return x * x / 100.0 + y * y / 50.0; };
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre, bowl), d3d::S_OK);
  // Vertex 1 of strip 0, pair 2 lies at (10, 20).
  const auto& v = Buffer(chunk).vertex(5);
  ASSERT_EQ(v.x, 10.0f);
  ASSERT_EQ(v.y, 20.0f);
  const double nx = bowl(0, 20) - bowl(20, 20);   // -4
  const double ny = bowl(10, 10) - bowl(10, 30);  // -16
  const double length = std::sqrt(nx * nx + ny * ny + 20 * 20);
  EXPECT_NEAR(v.nx, nx / length, 1e-6);
  EXPECT_NEAR(v.ny, ny / length, 1e-6);
  EXPECT_NEAR(v.nz, 20 / length, 1e-6);
}

// The normals come out bit for bit as d3dx::Vec3Normalize makes them from
// the gradients, whatever way the chunk computes them.
TEST_F(TerrainChunkTest, NormalsAreTheNormalisedGradientsToTheBit) {
  const auto bumps = [](double x, double y) {
    return 37.0 * std::sin(x * 0.013) * std::cos(y * 0.021) + 0.3 * x - 0.1 * y + 1e-3 * x * y;
  };
  // The second spacing, 1805 units or 7.05078125 m, is not a whole number of metres but still
  // exact in binary. It is there to expose any rounding of the spacing before the gradients are
  // taken.
  for (const std::int32_t spacing : {10 * kMetre, 7 * kMetre + 13}) {
    SCOPED_TRACE(testing::Message() << "spacing " << spacing);
    TerrainChunk chunk;
    ASSERT_EQ(Build(chunk, {1000, -5000, 300 * kMetre + 77, 200 * kMetre}, spacing, bumps), d3d::S_OK);
    const MemoryVertexBuffer& buffer = Buffer(chunk);
    const double sp = spacing / 256.0;
    for (std::size_t i = 0; i < buffer.vertexCount(); ++i) {
      const auto& v = buffer.vertex(i);
      // The float coordinates hold the sample position exactly, so the heights can be asked for
      // again at the very same points. The differences are taken in double and narrowed only
      // afterwards; narrowing each height first could change the last bits.
      const double x = v.x, y = v.y;
      d3d::Vector3 n{static_cast<float>(bumps(x - sp, y) - bumps(x + sp, y)),
                     static_cast<float>(bumps(x, y - sp) - bumps(x, y + sp)), static_cast<float>(2.0 * sp)};
      d3dx::Vec3Normalize(&n, &n);
      ASSERT_EQ(v.nx, n.x) << "vertex " << i;
      ASSERT_EQ(v.ny, n.y) << "vertex " << i;
      ASSERT_EQ(v.nz, n.z) << "vertex " << i;
    }
  }
}

// Each of the two vertices of a pair takes its own height and four neighbours. Heights are not
// shared between vertices even where positions coincide, so a height function is called 160 times
// for this 4 by 4 mesh. A change that caches heights has to change this count.
TEST_F(TerrainChunkTest, AsksTenHeightsPerVertexPair) {
  int calls = 0;
  const auto counting = [&calls](double, double) {
    ++calls;
    return 0.0;
  };
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, {0, 0, 40 * kMetre + 100, 30 * kMetre}, 10 * kMetre, counting), d3d::S_OK);
  EXPECT_EQ(calls, 10 * chunk.StripCount * chunk.SamplesPerStrip);
  EXPECT_EQ(calls, 10 * 4 * 4);
}

// Image rows run downwards while y grows to the north, so v falls as y rises. Vertex 1 is 10 m of
// 40 m across, giving u = 0.25; vertex 2 is 10 m up, giving v = 1 - 0.25 = 0.75.
TEST_F(TerrainChunkTest, TextureCoordinatesSpanTheImageWithRowZeroAtTheGreatestY) {
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre), d3d::S_OK);
  MemoryVertexBuffer& buffer = Buffer(chunk);
  // Strip 0, pair 0 (smallest x and y) and the last strip's last pair.
  EXPECT_FLOAT_EQ(buffer.vertex(0).u, 0.0f);
  EXPECT_FLOAT_EQ(buffer.vertex(0).v, 1.0f);
  EXPECT_FLOAT_EQ(buffer.vertex(1).u, 0.25f);
  EXPECT_FLOAT_EQ(buffer.vertex(2).v, 0.75f);
  const auto& last = buffer.vertex(buffer.vertexCount() - 1);
  EXPECT_FLOAT_EQ(last.u, 1.0f);
  EXPECT_FLOAT_EQ(last.v, 0.0f);
}

TEST_F(TerrainChunkTest, EnlargedTextureUsesOnlyTheImagePart) {
  // With this capability set, texture sides must be powers of two, so a 200-pixel image gets a
  // 256-texel texture.
  device->config().caps.textureCaps = d3d::D3DPTEXTURECAPS_POW2;
  tile->SetRaw(0, 0, 0x00FFFFFF);
  tile->SetRaw(199, 199, 0x00FFFFFF);
  // Just outside the 200 by 200 image, whose last pixel is (199, 199). It must not show up in the
  // texture.
  tile->SetRaw(200, 200, 0x00FFFFFF);
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre, Flat, 200), d3d::S_OK);

  EXPECT_EQ(chunk.TextureWidth, 256u);
  EXPECT_EQ(chunk.TextureHeight, 256u);
  EXPECT_EQ(chunk.ImageWidth, 200u);
  EXPECT_EQ(chunk.ImageHeight, 200u);
  ASSERT_EQ(device->log().textures.size(), 1u);
  const TextureCall& call = device->log().textures[0];
  EXPECT_EQ(call.width, 256u);
  EXPECT_EQ(call.levels, 1u);
  EXPECT_EQ(call.format, d3d::D3DFMT_X4R4G4B4);

  MemoryVertexBuffer& buffer = Buffer(chunk);
  // Coordinates are scaled by 200 / 256 = 0.78125 so that the mesh stops at the edge of the image
  // and does not sample the unused texels.
  EXPECT_FLOAT_EQ(buffer.vertex(0).v, 200.0f / 256);
  EXPECT_FLOAT_EQ(buffer.vertex(buffer.vertexCount() - 1).u, 200.0f / 256);

  // The image lands one to one in the top-left texels, nothing beyond it.
  auto& level = static_cast<MemoryTexture&>(*chunk.Texture.get()).level();
  // The mask drops the top four bits, which X4R4G4B4 leaves without meaning.
  EXPECT_EQ(level.Raw(0, 0) & 0x0FFF, 0x0FFFu);
  EXPECT_EQ(level.Raw(199, 199) & 0x0FFF, 0x0FFFu);
  EXPECT_EQ(level.Raw(100, 100) & 0x0FFF, 0u);
  EXPECT_EQ(level.Raw(200, 200), 0u);
}

TEST_F(TerrainChunkTest, SuccessClearsPendingRefreshAndRecordsResult) {
  TerrainChunk chunk;
  chunk.MarkForRefresh(1000);
  // Starts from a failure value, so that the S_OK found later must have been written by the build.
  module.LastResult = d3d::E_FAIL;
  ASSERT_EQ(Build(chunk, {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre), d3d::S_OK);
  EXPECT_FALSE(chunk.RefreshPending);
  EXPECT_EQ(module.LastResult, d3d::S_OK);
  EXPECT_EQ(module.LastErrorText, "before");
}

// One failing device step and the state it must leave. An errorText of "before" means that the
// step writes no text. The arrange function takes no captured state, so a lambda converts to the
// plain pointer.
struct FailureCase {
  const char* name;
  void (*arrange)(ResourceRecordingDevice&);
  d3d::HRESULT created;
  const char* errorText;
  d3d::HRESULT lastResult;
  int textures, buffers;  // live afterwards
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ChunkFailureTest : public TerrainChunkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ChunkFailureTest, FollowsTheFailureTable) {
  const FailureCase& c = GetParam();
  c.arrange(*device.get());
  TerrainChunk chunk;
  // Gives the build a pending flag to clear or to keep; without it the last check would hold
  // trivially for failures.
  chunk.MarkForRefresh(5);
  EXPECT_EQ(Build(chunk, {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre), c.created);
  EXPECT_EQ(module.LastErrorText, c.errorText);
  EXPECT_EQ(module.LastResult, c.lastResult);
  EXPECT_EQ(device->log().liveTextures, c.textures);
  EXPECT_EQ(device->log().liveBuffers, c.buffers);
  EXPECT_EQ(static_cast<bool>(chunk.Texture), c.textures > 0);
  EXPECT_EQ(static_cast<bool>(chunk.VertexBuffer), c.buffers > 0);
  // A failed build leaves the refresh pending.
  EXPECT_EQ(chunk.RefreshPending, d3d::Failed(c.created));
}

// Two outcomes stand out. Without the surface level the chunk is still built, since only the image
// is missing. A failed Lock or Unlock shows only in the return value, yet the texture and buffer
// already made are released.
INSTANTIATE_TEST_SUITE_P(
    Steps, ChunkFailureTest,
    ::testing::Values(
        FailureCase{"Requirements", [](ResourceRecordingDevice& d) { d.config().capsResult = d3d::D3DERR_INVALIDCALL; },
                    d3d::E_FAIL, "D3DXCheckTextureRequirements Failed", d3d::D3DERR_INVALIDCALL, 0, 0},
        FailureCase{"CreateTexture",
                    [](ResourceRecordingDevice& d) { d.log().createTextureResult = d3d::D3DERR_OUTOFVIDEOMEMORY; },
                    d3d::E_FAIL, "CreateTexture Failed (64,64) F=30", d3d::D3DERR_OUTOFVIDEOMEMORY, 0, 0},
        FailureCase{"SurfaceLevel", [](ResourceRecordingDevice& d) { d.log().surfaceLevelResult = d3d::E_FAIL; },
                    d3d::S_OK, "before", d3d::S_OK, 1, 1},
        FailureCase{"CreateVertexBuffer",
                    [](ResourceRecordingDevice& d) { d.log().createBufferResult = d3d::D3DERR_OUTOFVIDEOMEMORY; },
                    d3d::E_FAIL, "CreateVertexBuffer Failed", d3d::D3DERR_OUTOFVIDEOMEMORY, 0, 0},
        FailureCase{"Lock", [](ResourceRecordingDevice& d) { d.log().lockResult = d3d::D3DERR_INVALIDCALL; },
                    d3d::E_FAIL, "before", d3d::S_OK, 0, 0},
        FailureCase{"Unlock", [](ResourceRecordingDevice& d) { d.log().unlockResult = d3d::D3DERR_INVALIDCALL; },
                    d3d::E_FAIL, "before", d3d::S_OK, 0, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TerrainChunkTest, AMeshTooLongForAVertexBufferIsRefusedBeforeAnyHeightIsAsked) {
  struct Case {
    const char* what;
    WorldRect rect;
  };
  const Case cases[] = {
      // 2^20 × 2^20 spacings: 2^46 bytes, a multiple of 2^32.
      {"a length whose low 32 bits are 0", {0, 0, 1 << 20, (1 << 20) - 1}},
      {"the whole 32-bit plane", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
      // 536838145 strips of 536903681 samples, 2^58 + 1 pairs: 2^64 + 64
      // bytes, which 64-bit arithmetic wraps to a buffer of 2 vertices.
      {"a length that 64 bits wrap to 64", {0, 0, 536838145, 536903680}},
  };
  // The size check has to come before the height loop: at these sizes, filling the mesh would take
  // practically for ever. The error is the one a refused buffer gives, although the device is
  // never asked for one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int heights = 0;
    TerrainChunk chunk;
    EXPECT_EQ(Build(chunk, c.rect, 1, [&heights](double, double) { return ++heights, 0.0; }), d3d::E_FAIL);
    EXPECT_EQ(module.LastErrorText, "CreateVertexBuffer Failed");
    EXPECT_EQ(module.LastResult, d3d::D3DERR_INVALIDCALL);
    EXPECT_TRUE(device->log().buffers.empty());
    EXPECT_EQ(device->log().liveTextures, 0);
    EXPECT_EQ(heights, 0);
  }
}

TEST_F(TerrainChunkTest, ImageCopyFailureStillBuildsTheChunk) {
  TerrainChunk chunk;
  // The tile surface cannot be read while it is locked.
  d3d::LockedRect locked;
  ASSERT_EQ(tile->LockRect(&locked, nullptr, 0), d3d::S_OK);
  EXPECT_EQ(Build(chunk, {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre), d3d::S_OK);
  EXPECT_TRUE(chunk.VertexBuffer);
  tile->UnlockRect();
  // The same chunk can take its image later, without the mesh being built again.
  EXPECT_EQ(chunk.FillTexture(*device.get(), tile.get()), d3d::S_OK);
}

TEST_F(TerrainChunkTest, CreateAgainReleasesFirstAndDestructionReleasesAll) {
  {
    TerrainChunk chunk;
    chunk.Release();  // nothing held: nothing happens
    ASSERT_EQ(Build(chunk, {0, 0, 40 * kMetre, 40 * kMetre}, 10 * kMetre), d3d::S_OK);
    // The second build must let go of the first texture and buffer, or the live counts would be 2.
    // The smaller rectangle also shows that the layout is replaced: 20 m at 10 m makes 2 strips.
    ASSERT_EQ(Build(chunk, {0, 0, 20 * kMetre, 20 * kMetre}, 10 * kMetre), d3d::S_OK);
    EXPECT_EQ(device->log().liveTextures, 1);
    EXPECT_EQ(device->log().liveBuffers, 1);
    EXPECT_EQ(chunk.StripCount, 2);
  }
  EXPECT_EQ(device->log().liveTextures, 0);
  EXPECT_EQ(device->log().liveBuffers, 0);
}

TEST_F(TerrainChunkTest, DrawsOneStripCallPerStripOnlyWhileInView) {
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, {0, 0, 30 * kMetre, 40 * kMetre}, 10 * kMetre), d3d::S_OK);
  // A newly built chunk is not in view, so not even the texture and state calls are made.
  chunk.Draw(*device.get(), module);
  EXPECT_TRUE(device->log().calls.empty());
  EXPECT_TRUE(device->log().draws.empty());

  chunk.InView = true;
  chunk.Draw(*device.get(), module);
  EXPECT_EQ(device->lastTexture, chunk.Texture.get());
  EXPECT_EQ(device->lastBuffer, chunk.VertexBuffer.get());
  const std::vector<std::string> setup = {
      DeviceCall("SetTexture", 0),
      DeviceCall("SetTextureStageState", 0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_MODULATE),
      DeviceCall("SetTextureStageState", 0, d3d::D3DTSS_COLORARG1, d3d::D3DTA_TEXTURE),
      DeviceCall("SetTextureStageState", 0, d3d::D3DTSS_COLORARG2, d3d::D3DTA_CURRENT),
      DeviceCall("SetSamplerState", 0, d3d::D3DSAMP_ADDRESSU, d3d::D3DTADDRESS_CLAMP),
      DeviceCall("SetSamplerState", 0, d3d::D3DSAMP_ADDRESSV, d3d::D3DTADDRESS_CLAMP),
      DeviceCall("SetStreamSource", 0, 0, sizeof(TerrainChunk::Vertex)),
      DeviceCall("SetFVF", TerrainChunk::kVertexFormat)};
  // Compares the whole list, so an extra, missing or reordered call fails. The setup appears once
  // for all three strips.
  EXPECT_EQ(device->log().calls, setup);
  ASSERT_EQ(device->log().draws.size(), 3u);
  for (std::uint32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(device->log().draws[s].type, d3d::D3DPT_TRIANGLESTRIP);
    // 40 m at 10 m gives 5 pairs, so each strip starts 10 vertices after the last and draws 10 - 2
    // = 8 triangles.
    EXPECT_EQ(device->log().draws[s].startVertex, s * 10);
    EXPECT_EQ(device->log().draws[s].primitiveCount, 8u);
  }
}

TEST_F(TerrainChunkTest, FailedStripIsReportedAndDrawingGoesOn) {
  TerrainChunk chunk;
  ASSERT_EQ(Build(chunk, {0, 0, 30 * kMetre, 40 * kMetre}, 10 * kMetre), d3d::S_OK);
  chunk.InView = true;
  device->log().failDrawCall = 2;
  chunk.Draw(*device.get(), module);
  // All three draws are still attempted, so one bad strip does not cost the others.
  EXPECT_EQ(device->log().draws.size(), 3u);
  EXPECT_EQ(module.LastErrorText, "DrawPrimitve Failed [8]");
  EXPECT_EQ(module.LastResult, d3d::D3DERR_INVALIDCALL);
}

// In view but never created: the chunk must return before touching the device, as it has neither
// texture nor buffer to set.
TEST_F(TerrainChunkTest, EmptyChunkDrawsNothing) {
  TerrainChunk chunk;
  chunk.InView = true;
  chunk.Draw(*device.get(), module);
  EXPECT_TRUE(device->log().calls.empty());
}

// Times are seconds of the day, ending at 86399. With a refresh due at 1000, anything from 1000 on
// is due. An earlier time counts as the next day only if it lies more than 600 s before: 400 is
// exactly 600 s early and still waits, 399 is taken as past midnight.
TEST(TerrainChunkRefresh, NeedsReloadFromRefreshTimeAndAcrossMidnight) {
  struct Case {
    std::int32_t now;
    bool expected;
  };
  TerrainChunk chunk;
  for (const Case& c : {Case{1000, true}, Case{1001, true}, Case{86399, true}, Case{999, false}, Case{400, false},
                        Case{399, true}, Case{0, true}}) {
    // The chunk is shared by the cases, so the flag left by the previous one is cleared first. The
    // due time is set by hand to show that without the flag no time triggers a reload.
    chunk.RefreshPending = false;
    chunk.RefreshTime = 1000;
    EXPECT_FALSE(chunk.NeedsReload(c.now)) << "not pending, now " << c.now;
    chunk.MarkForRefresh(1000);
    EXPECT_TRUE(chunk.RefreshPending);
    EXPECT_EQ(chunk.NeedsReload(c.now), c.expected) << "now " << c.now;
  }
}

}  // namespace
}  // namespace terrain_test
