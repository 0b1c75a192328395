// The heights a chunk's mesh asks, read ahead: the calls the host expects
// are the control's own, double for double, for chunks of any pixel size
// and spacing; prepared answers are given only to the call they were read
// for, and a read that failed fails at that call.
#include "host/binding/mesh_heights.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/binding/region_binding.h"
#include "host/view/region_setup.h"
#include "host/view/render_options.h"
#include "host/view/view_session.h"
#include "platform/dc_api.h"
#include "support/temp_folder.h"
#include "tolvex3d/host_callbacks.h"

namespace host {
namespace {

bool Same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Every callback in the order the control makes them: a tile, then the
// heights its chunk asks.
struct Call {
  bool tile;
  int left, top, width;
  double x, y;
};
std::vector<Call>* g_calls = nullptr;

void RecordTile(TolvexDC* dc, std::int32_t s1, std::int32_t s2, const char* type, std::int32_t left, std::int32_t top,
                std::int32_t width, std::int32_t height) {
  RegionBinding::MapTile(dc, s1, s2, type, left, top, width, height);
  g_calls->push_back({true, left, top, width, 0, 0});
}

double RecordHeight(double x, double y) {
  g_calls->push_back({false, 0, 0, 0, x, y});
  return RegionBinding::Height(x, y);
}

TEST(MeshHeights, TheCallsExpectedAreTheControlsForEveryChunk) {
  const TempFolder folder;
  struct Case {
    const char* name;
    std::optional<double> pixelsPerKm;
    const char* settings;  // the sample's [Sample] and [Display Settings - Small] lines
  };
  const Case cases[] = {
      {"default pixels", std::nullopt, "[Sample]\r\nFarClippingPlane=1500\r\n"},
      // Pixels of 1000/7 m: the control's width of one differs from the
      // host's in the last bit, and chunk edges fall off whole metres.
      {"pixels of no round width", 7, "[Sample]\r\nFarClippingPlane=3000\r\n"},
      {"samples of a quarter metre over fine pixels", 4000,
       "[Sample]\r\nFarClippingPlane=60\r\nSampleDistance=0.25\r\n"},
      {"chunks of one sample", 100, "[Sample]\r\nFarClippingPlane=2000\r\nSampleDistance=900\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RenderOptions o;
    o.width = 320;
    o.height = 160;
    o.pixelsPerKm = k.pixelsPerKm;
    o.ini = folder.Write("small.ini", std::string(k.settings) +
                                          "[Display Settings - Small]\r\nMaxTextureWidth=64\r\nMaxTextureHeight=64\r\n");
    o.section = "Small";
    const Region region = LoadRegion(o, "test");
    std::vector<Call> calls;
    g_calls = &calls;
    {
      const RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm);
      ViewSession session(o.width, o.height);
      control::CTerrain3DCtrl& c = session.control();
      ASSERT_EQ(StartView(c, o, region, binding, "test"), std::nullopt);
      SetCallBackPointerHeight(&RecordHeight);
      SetCallBackPointerMapTile(&RecordTile);
      session.DrawUntilSettled(5000);

      int chunks = 0;
      for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!calls[i].tile) continue;
        ASSERT_LT(i + 2, calls.size());
        // The spacing, from the corner vertex and its western neighbour.
        const auto spacing256 = static_cast<std::int32_t>(std::lround((calls[i + 1].x - calls[i + 2].x) * 256));
        const std::optional<ChunkMesh> mesh =
            ChunkMesh::Of(calls[i].left, calls[i].top, calls[i].width, binding.metresPerPixel(), spacing256);
        ASSERT_TRUE(mesh);
        std::size_t at = i + 1;
        for (MeshCalls expected(*mesh); !expected.done(); expected.Next(), ++at) {
          ASSERT_LT(at, calls.size());
          ASSERT_FALSE(calls[at].tile) << "the chunk at " << calls[i].left << ", " << calls[i].top << " asked fewer";
          const MapPoint p = expected.point();
          ASSERT_TRUE(Same(p.x, calls[at].x) && Same(p.y, calls[at].y))
              << "call " << at - i - 1 << " of the chunk at " << calls[i].left << ", " << calls[i].top << ": expected "
              << p.x << ", " << p.y << ", asked " << calls[at].x << ", " << calls[at].y;
        }
        EXPECT_EQ(at - i - 1, mesh->calls());
        ++chunks;
      }
      EXPECT_GT(chunks, 3);
    }
    g_calls = nullptr;
  }
}

// Heights that tell their point, failing east of 30 m.
class PointHeights final : public HeightSource {
 public:
  double HeightAt(double x, double y) const override {
    ++reads;
    if (x > 30) throw std::runtime_error("east.tif: a block cannot be read");
    return x * 1000 + y;
  }
  Extent extent() const override { return {0, 0, 100, 100}; }
  mutable int reads = 0;
};

TEST(MeshHeights, AnswersGoOnlyToTheCallsTheyWereReadForInTheirOrder) {
  const ChunkMesh mesh{10, 20, 2, 3, 2};  // 3 strips of 2 m, 2 samples along them
  const PixelGrid grid{1, 5, 7};
  const PointHeights source;
  const PreparedHeights prepared = PreparedHeights::Read(mesh, source, grid);
  ASSERT_FALSE(prepared.failure);
  ASSERT_EQ(prepared.heights.size(), mesh.calls());
  // Each point once: the 4 columns of vertices and one beyond either side
  // along the 2 rows, and the vertices' columns a row beyond either end.
  EXPECT_EQ(source.reads, 6 * 2 + 4 * 2);
  MeshAnswers answers(prepared);
  MeshCalls calls(mesh);
  // The first vertex's point, then its western neighbour; another point
  // between them is none of the mesh's and leaves its order alone.
  const MapPoint corner = calls.point();
  EXPECT_EQ(corner.x, 10);
  EXPECT_EQ(corner.y, 20);
  EXPECT_FALSE(answers.Next(corner.x + 1, corner.y));
  for (std::size_t i = 0; !calls.done(); calls.Next(), ++i) {
    const MapPoint p = calls.point();
    if (i == 7) {
      EXPECT_FALSE(answers.Next(p.y, p.x)) << "a point out of turn";
    }
    const std::optional<MeshAnswers::Answer> answer = answers.Next(p.x, p.y);
    ASSERT_TRUE(answer) << "call " << i;
    EXPECT_EQ(answer->failure, nullptr);
    EXPECT_EQ(answer->height, (p.x + 5) * 1000 + p.y + 7);
  }
  EXPECT_FALSE(answers.Next(corner.x, corner.y)) << "past the last call";
}

TEST(MeshHeights, AReadThatFailedFailsAtItsCall) {
  // Strips from 20 m: the third vertex's eastern neighbour is past 30 m
  // (once moved by the origin's 5 m).
  const ChunkMesh mesh{20, 0, 2, 4, 2};
  const PreparedHeights prepared = PreparedHeights::Read(mesh, PointHeights(), PixelGrid{1, 5, 0});
  ASSERT_TRUE(prepared.failure);
  EXPECT_EQ(*prepared.failure, "east.tif: a block cannot be read");
  MeshAnswers answers(prepared);
  MeshCalls calls(mesh);
  for (std::size_t i = 0; i < prepared.heights.size(); ++i, calls.Next()) {
    ASSERT_TRUE(answers.Next(calls.point().x, calls.point().y));
  }
  EXPECT_GT(calls.point().x + 5, 30);
  const std::optional<MeshAnswers::Answer> failed = answers.Next(calls.point().x, calls.point().y);
  ASSERT_TRUE(failed);
  ASSERT_NE(failed->failure, nullptr);
  EXPECT_EQ(*failed->failure, "east.tif: a block cannot be read");
}

TEST(MeshHeights, NoMeshWhereTheControlBuildsNone) {
  EXPECT_FALSE(ChunkMesh::Of(0, 0, 64, 10, 0));    // no spacing known
  EXPECT_FALSE(ChunkMesh::Of(0, 0, 0, 10, 256));   // no chunk
  EXPECT_FALSE(ChunkMesh::Of(0, 0, 64, 0, 256));   // no pixels
  // A chunk narrower than a spacing has no strip.
  EXPECT_FALSE(ChunkMesh::Of(0, 0, 4, 1, 256 * 5));
  const std::optional<ChunkMesh> mesh = ChunkMesh::Of(-64, 128, 64, 10, 256 * 20);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->left, -640);
  EXPECT_EQ(mesh->top, 1280);
  EXPECT_EQ(mesh->strips, 32);
  EXPECT_EQ(mesh->samples, 33);
}

}  // namespace
}  // namespace host
