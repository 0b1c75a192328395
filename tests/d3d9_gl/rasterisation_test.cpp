// Pixels of the back buffer: clears, orientation, culling and depth as
// Direct3D defines them.
#include <gtest/gtest.h>

#include <ostream>

#include "d3d9_gl/gl_module.h"

namespace d3d9_gl_test {
namespace {

// Draws quads, triangles and lines into the 64x64 back buffer of GlDeviceTest and probes single
// pixels, often on both sides of an expected edge. A test clears, sets its render states, draws
// through Draw or ColourQuad and reads the result with Pixel. No transforms are set, so NDC x
// lands at (x + 1) * 32 and y at (1 - y) * 32. The fixture makes a new device for each test, so
// states begin at their defaults.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kGrey = 0xFF404040u;

TEST_F(GlDeviceTest, ClearColourReadsBackThroughTheBackBuffer) {
  // The three channels differ, so swapped red and blue would show; two opposite corners show that
  // the clear reached the whole target.
  ASSERT_EQ(device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF3A63A3u, 1.0f, 0), d3d::S_OK);
  EXPECT_EQ(Pixel(0, 0), 0xFF3A63A3u);
  EXPECT_EQ(Pixel(kSize - 1, kSize - 1), 0xFF3A63A3u);
}

TEST_F(GlDeviceTest, ClearRectanglesTouchOnlyTheirArea) {
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, kBlue, 1.0f, 0);
  // Edges are exclusive: (7, 3) is the last pixel of the first rectangle. The second runs to 100
  // on a target of 64, so only pixels 60 to 63 of it exist.
  const d3d::Rect rects[] = {{0, 0, 8, 4}, {60, 60, 100, 100}};
  ASSERT_EQ(device_->Clear(2, rects, d3d::D3DCLEAR_TARGET, kRed, 1.0f, 0), d3d::S_OK);
  EXPECT_EQ(Pixel(7, 3), kRed);
  EXPECT_EQ(Pixel(8, 3), kBlue);
  EXPECT_EQ(Pixel(7, 4), kBlue);
  EXPECT_EQ(Pixel(63, 63), kRed);  // clipped to the target, not refused
  // A count of 1 with no rectangles is refused, although a count of 0 with none clears everything.
  EXPECT_EQ(device_->Clear(1, nullptr, d3d::D3DCLEAR_TARGET, kRed, 1.0f, 0), d3d::D3DERR_INVALIDCALL);
}

TEST_F(GlDeviceTest, TopRowComesFirst) {
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  // NDC y = +1 is the top of the picture.
  ASSERT_EQ(ColourQuad(-1, 1, 1, 0, 0.5f, kRed), d3d::S_OK);
  EXPECT_EQ(Pixel(10, 0), kRed);
  // The quad spans NDC y from 1 to 0, which is rows 0 to 31. GL counts rows from the bottom, so a
  // missing flip would colour rows 32 to 63 instead.
  EXPECT_EQ(Pixel(10, kSize / 2 - 1), kRed);
  EXPECT_EQ(Pixel(10, kSize / 2), kBlue);
  EXPECT_EQ(Pixel(10, kSize - 1), kBlue);
}

TEST_F(GlDeviceTest, ColorFillOnTheBackBuffer) {
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, kBlue, 1.0f, 0);
  d3d::Ref<d3d::Surface> back;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
  const d3d::Rect box{2, 1, 10, 5};
  ASSERT_EQ(device_->ColorFill(back.get(), &box, kGreen), d3d::S_OK);
  EXPECT_EQ(Pixel(2, 1), kGreen);
  EXPECT_EQ(Pixel(9, 4), kGreen);
  EXPECT_EQ(Pixel(10, 4), kBlue);
  EXPECT_EQ(Pixel(9, 5), kBlue);
  // The box ends at 70, past the 64 pixels. ColorFill refuses such a box, where Clear clips it.
  const d3d::Rect outside{60, 60, 70, 70};
  EXPECT_EQ(device_->ColorFill(back.get(), &outside, kGreen), d3d::D3DERR_INVALIDCALL);
}

// Vertices of a triangle over the upper left of the picture, in clockwise
// or counter-clockwise order as seen on the screen.
std::vector<ColourVertex> Triangle(bool clockwise) {
  // The corners fall on pixels (8, 8), (56, 8) and (8, 56), so the inside is where x + y < 64. The
  // probe at (20, 20) used by the tests lies well within it.
  const ColourVertex topLeft{-0.75f, 0.75f, 0.5f, kRed}, topRight{0.75f, 0.75f, 0.5f, kRed},
      bottomLeft{-0.75f, -0.75f, 0.5f, kRed};
  if (clockwise) return {topLeft, topRight, bottomLeft};
  // Swapping the last two vertices turns the winding round and covers the same pixels, so only
  // culling can make a difference.
  return {topLeft, bottomLeft, topRight};
}

// The mode names the winding that is removed, not the one kept: D3DCULL_CCW draws clockwise
// triangles.
struct CullCase {
  std::uint32_t mode;
  bool clockwise;
  bool drawn;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CullCase; without it a failure would print the case as raw bytes.
void PrintTo(const CullCase& c, std::ostream* os) {
  *os << "cull " << c.mode << (c.clockwise ? " clockwise" : " counter-clockwise");
}

class CullTest : public GlDeviceTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, ScreenWindingDecides) {
  const CullCase c = GetParam();
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  device_->SetRenderState(d3d::D3DRS_CULLMODE, c.mode);
  ASSERT_EQ(Draw(d3d::D3DPT_TRIANGLELIST, kColourFvf, Triangle(c.clockwise), 1), d3d::S_OK);
  EXPECT_EQ(Pixel(20, 20), c.drawn ? kRed : kBlue);
}

// Both windings run under each mode. The D3DCULL_NONE pair shows that the triangle is drawn in
// either order, so a blue pixel in the other cases comes from culling.
INSTANTIATE_TEST_SUITE_P(CullModes, CullTest,
                         ::testing::Values(CullCase{d3d::D3DCULL_CCW, true, true},
                                           CullCase{d3d::D3DCULL_CCW, false, false},
                                           CullCase{d3d::D3DCULL_CW, true, false},
                                           CullCase{d3d::D3DCULL_CW, false, true},
                                           CullCase{d3d::D3DCULL_NONE, true, true},
                                           CullCase{d3d::D3DCULL_NONE, false, true}));

TEST_F(GlDeviceTest, DefaultCullModeIsCounterClockwise) {
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  // No cull mode is set here, so the counter-clockwise triangle vanishes by default. ColourQuad
  // can rely on this default because its strip starts clockwise.
  ASSERT_EQ(Draw(d3d::D3DPT_TRIANGLELIST, kColourFvf, Triangle(false), 1), d3d::S_OK);
  EXPECT_EQ(Pixel(20, 20), kBlue);
}

TEST_F(GlDeviceTest, NearerWinsWhateverTheOrder) {
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  // The nearest quad comes second, so neither the first nor the last one drawn can win by order
  // alone: 0.8 passes the cleared 1.0, 0.2 passes 0.8, and 0.6 fails against 0.2.
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, 0.8f, kRed), d3d::S_OK);
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, 0.2f, kGreen), d3d::S_OK);
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, 0.6f, kGrey), d3d::S_OK);
  EXPECT_EQ(Pixel(32, 32), kGreen);
}

TEST_F(GlDeviceTest, DepthRunsFromZeroToOne) {
  // Cleared to depth 0.5, a quad at z 0.4 is in front and one at 0.6 behind;
  // with a -1..1 range both would map elsewhere.
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 0.5f, 0);
  // Under GL's usual mapping (z + 1) / 2, 0.4 would become 0.7 and fail against 0.5, leaving this
  // half blue.
  ASSERT_EQ(ColourQuad(-1, 1, 0, -1, 0.4f, kRed), d3d::S_OK);
  ASSERT_EQ(ColourQuad(0, 1, 1, -1, 0.6f, kRed), d3d::S_OK);
  EXPECT_EQ(Pixel(16, 32), kRed);
  EXPECT_EQ(Pixel(48, 32), kBlue);
  // Below z = 0 is in front of the near plane: clipped.
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  // With the depth test off, only clipping can remove the quad. In a -1..1 range, -0.2 would lie
  // inside and be drawn.
  device_->SetRenderState(d3d::D3DRS_ZENABLE, d3d::D3DZB_FALSE);
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, -0.2f, kRed), d3d::S_OK);
  EXPECT_EQ(Pixel(32, 32), kBlue);
}

struct DepthStateCase {
  const char* name;
  std::uint32_t zEnable;
  std::uint32_t zWrite;
  std::uint32_t zFunc;
  std::uint32_t expected;  // after far red, near green, middle grey
};

void PrintTo(const DepthStateCase& c, std::ostream* os) { *os << c.name; }

class DepthStateTest : public GlDeviceTest, public ::testing::WithParamInterface<DepthStateCase> {};

TEST_P(DepthStateTest, StatesSteerTheTest) {
  const DepthStateCase c = GetParam();
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  // All three states are set before the first quad, because the depth each quad leaves behind
  // decides what the next one meets.
  device_->SetRenderState(d3d::D3DRS_ZENABLE, c.zEnable);
  device_->SetRenderState(d3d::D3DRS_ZWRITEENABLE, c.zWrite);
  device_->SetRenderState(d3d::D3DRS_ZFUNC, c.zFunc);
  ColourQuad(-1, 1, 1, -1, 0.8f, kRed);
  ColourQuad(-1, 1, 1, -1, 0.2f, kGreen);
  ColourQuad(-1, 1, 1, -1, 0.5f, kGrey);
  EXPECT_EQ(Pixel(32, 32), c.expected) << c.name;
}

// With the default states this sequence ends in green, as the nearer quad wins. No case expects
// green, so a state that failed to reach the context would show. For "greater", 0.8 already fails
// against the cleared 1.0 and nothing is ever written.
INSTANTIATE_TEST_SUITE_P(
    States, DepthStateTest,
    ::testing::Values(DepthStateCase{"disabled: last drawn wins", d3d::D3DZB_FALSE, 1, d3d::D3DCMP_LESSEQUAL, kGrey},
                      DepthStateCase{"no writes: each passes the cleared depth", d3d::D3DZB_TRUE, 0,
                                     d3d::D3DCMP_LESSEQUAL, kGrey},
                      DepthStateCase{"greater: nothing lies beyond the cleared depth", d3d::D3DZB_TRUE, 1, d3d::D3DCMP_GREATER,
                                     kBlue},
                      DepthStateCase{"always", d3d::D3DZB_TRUE, 1, d3d::D3DCMP_ALWAYS, kGrey}));

TEST_F(GlDeviceTest, LineListAndStripDraw) {
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  // A horizontal line through the middle of row 8 (NDC y = 1 - 8.5/32).
  const float y = 1.0f - 8.5f / 32.0f;
  // Aiming at the centre of a row keeps rounding from moving the line to a neighbouring one.
  std::vector<ColourVertex> line = {{-1, y, 0.5f, kRed}, {1, y, 0.5f, kRed}};
  ASSERT_EQ(Draw(d3d::D3DPT_LINELIST, kColourFvf, line, 1), d3d::S_OK);
  EXPECT_EQ(Pixel(30, 8), kRed);
  EXPECT_EQ(Pixel(30, 20), kBlue);
  const float y2 = 1.0f - 40.5f / 32.0f;
  // Three vertices make two segments that meet at pixel x = 32. The probes at 10 and 50 touch one
  // segment each, so losing either would show.
  std::vector<ColourVertex> strip = {{-1, y2, 0.5f, kGreen}, {0, y2, 0.5f, kGreen}, {1, y2, 0.5f, kGreen}};
  ASSERT_EQ(Draw(d3d::D3DPT_LINESTRIP, kColourFvf, strip, 2), d3d::S_OK);
  EXPECT_EQ(Pixel(10, 40), kGreen);
  EXPECT_EQ(Pixel(50, 40), kGreen);
}

TEST_F(GlDeviceTest, DrawRefusesWhatItCannotDraw) {
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  std::vector<ColourVertex> three = Triangle(true);
  // Two triangles need four strip vertices: reading past the buffer.
  EXPECT_EQ(Draw(d3d::D3DPT_TRIANGLESTRIP, kColourFvf, three, 2), d3d::D3DERR_INVALIDCALL);
  // Pre-transformed positions (XYZRHW) are not drawn.
  EXPECT_EQ(Draw(d3d::D3DPT_TRIANGLELIST, 0x004 | d3d::D3DFVF_DIFFUSE, three, 1), d3d::D3DERR_INVALIDCALL);
  // Outside a scene.
  EXPECT_EQ(device_->DrawPrimitive(d3d::D3DPT_TRIANGLELIST, 0, 1), d3d::D3DERR_INVALIDCALL);
  // Draw ends its scene even when the draw is refused, so none is open here and EndScene has
  // nothing to end.
  EXPECT_EQ(device_->EndScene(), d3d::D3DERR_INVALIDCALL);
  ASSERT_EQ(device_->BeginScene(), d3d::S_OK);
  // Scenes do not nest, and the refused call leaves the first one open, so the EndScene below
  // succeeds.
  EXPECT_EQ(device_->BeginScene(), d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->EndScene(), d3d::S_OK);
}

}  // namespace
}  // namespace d3d9_gl_test
