// Fixed-function lighting, texture stage 0 and texture formats, read back
// as pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>

#include "d3d9_gl/gl_module.h"

namespace d3d9_gl_test {
namespace {

// Draws quads over the whole picture and compares single pixels with colours worked out on the
// CPU. LightingTest puts one directional light, a material and an ambient state on the device; its
// tests change them, draw with LitQuad and compare with ExpectLit. ExpectLit works from the light_
// and material_ members, so a changed member has to go through SetLight or SetMaterial before the
// draw, or picture and expectation part ways. The later tests turn lighting off to look at texel
// formats and texture addressing. Level turns a float channel into 0 to 255, with anything above 1
// capped.
int Level(float value) { return static_cast<int>(std::lround(std::fmin(1.0f, value) * 255.0f)); }

class LightingTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so the device is checked
    // again before it is used.
    ASSERT_TRUE(device_);
    device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    light_.type = d3d::D3DLIGHT_DIRECTIONAL;
    light_.diffuse = {0.8f, 0.6f, 0.4f, 1};
    light_.ambient = {0.2f, 0.1f, 0.05f, 0};
    light_.direction = {0, 0, 1};  // into the screen, from the eye
    material_.diffuse = {0.5f, 0.75f, 1.0f, 1};
    material_.ambient = {1, 0.5f, 0.25f, 1};
    device_->SetLight(0, &light_);
    device_->LightEnable(0, 1);
    device_->SetMaterial(&material_);
    // Red 0x40, green 0x20, blue 0x10. ExpectLit holds the same three numbers, so the two must
    // change together.
    device_->SetRenderState(d3d::D3DRS_AMBIENT, 0x00402010u);
    // Colours are to come from the material and not from the vertices.
    device_->SetRenderState(d3d::D3DRS_COLORVERTEX, 0);
    // The quad that is turned half a turn about y shows its reverse winding and would be culled
    // under the default mode.
    device_->SetRenderState(d3d::D3DRS_CULLMODE, d3d::D3DCULL_NONE);
  }

  // Corners go top left, top right, bottom left, bottom right, as a strip needs. They share one
  // normal, so the shade is even and any pixel can stand for the quad.
  void LitQuad(float nx, float ny, float nz, float z = 0.5f) {
    std::vector<LitVertex> v = {{-1, 1, z, nx, ny, nz, 0, 0},
                                {1, 1, z, nx, ny, nz, 1, 0},
                                {-1, -1, z, nx, ny, nz, 0, 1},
                                {1, -1, z, nx, ny, nz, 1, 1}};
    ASSERT_EQ(Draw(d3d::D3DPT_TRIANGLESTRIP, kLitFvf, v, 2), d3d::S_OK);
  }

  // material.diffuse * light.diffuse * facing + material.ambient *
  // (light.ambient + ambient state), per channel.
  void ExpectLit(float facing) {
    const float ambient[3] = {0x40 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f};
    const float md[3] = {material_.diffuse.r, material_.diffuse.g, material_.diffuse.b};
    const float ma[3] = {material_.ambient.r, material_.ambient.g, material_.ambient.b};
    const float ld[3] = {light_.diffuse.r, light_.diffuse.g, light_.diffuse.b};
    const float la[3] = {light_.ambient.r, light_.ambient.g, light_.ambient.b};
    int expected[3];
    // With the SetUp values and facing 1, red is 0.5 * 0.8 + 1 * (0.2 + 64 / 255) = 0.851, which
    // is level 217.
    for (int i = 0; i < 3; ++i) expected[i] = Level(md[i] * ld[i] * facing + ma[i] * (la[i] + ambient[i]));
    const std::uint32_t p = Pixel(32, 32);
    // One level of slack covers rounding: green at facing 1 comes to 143.5 with the SetUp values,
    // which may go either way.
    EXPECT_NEAR(Red(p), expected[0], 1);
    EXPECT_NEAR(Green(p), expected[1], 1);
    EXPECT_NEAR(Blue(p), expected[2], 1);
  }

  d3d::Light light_;
  d3d::Material material_;
};

TEST_F(LightingTest, FacingTheLightGetsTheFullDiffuseTerm) {
  // The normal points straight against the light's direction, so the facing factor is 1.
  LitQuad(0, 0, -1);
  ExpectLit(1.0f);
}

// Draws in one state share their uniforms; a change between two draws
// still reaches the second, and going back gives the first again.
TEST_F(LightingTest, AChangeBetweenDrawsLightsTheNextDraw) {
  LitQuad(0, 0, -1);
  ExpectLit(1);
  const d3d::Material first = material_;
  material_.diffuse = {0.25f, 0.1f, 0.5f, 1};
  device_->SetMaterial(&material_);
  LitQuad(0, 0, -1);
  ExpectLit(1);
  // The direction has length 1, and against the normal (0, 0, -1) it gives a facing of 0.8.
  light_.direction = {0, 0.6f, 0.8f};
  device_->SetLight(0, &light_);
  LitQuad(0, 0, -1);
  ExpectLit(0.8f);
  // Both go back to the values of the first draw, which must reach the device again although it
  // has seen them before.
  material_ = first;
  light_.direction = {0, 0, 1};
  device_->SetMaterial(&material_);
  device_->SetLight(0, &light_);
  LitQuad(0, 0, -1);
  ExpectLit(1);
}

TEST_F(LightingTest, TiltedSurfaceGetsTheCosine) {
  // Sine and cosine of one angle keep the normal at length 1, so the facing is the cosine itself.
  LitQuad(0, std::sin(1.0471976f), -std::cos(1.0471976f));  // 60 degrees: half
  ExpectLit(0.5f);
}

TEST_F(LightingTest, FacingAwayGetsOnlyAmbient) {
  // Normal and light point the same way. The negative product counts as 0 and takes nothing off
  // the ambient term.
  LitQuad(0, 0, 1);
  ExpectLit(0.0f);
  const std::uint32_t away = Pixel(32, 32);
  // Drawn at the same depth as the quad before. The default depth test, less or equal, lets it
  // replace that one without a clear.
  LitQuad(0, 0, -1);
  EXPECT_GT(Red(Pixel(32, 32)), Red(away));
}

TEST_F(LightingTest, NormalsFollowTheWorldViewTransform) {
  // Turned half a turn about y, a quad whose normal points away from the
  // eye faces it.
  d3d::Matrix world;
  // Half a turn about y negates x and z, so the normal (0, 0, 1) becomes (0, 0, -1) and meets the
  // light head on.
  world.m[0][0] = -1;
  world.m[1][1] = 1;
  world.m[2][2] = -1;
  world.m[3][3] = 1;
  d3d::Matrix view;
  for (int i = 0; i < 4; ++i) view.m[i][i] = 1;
  // Row 3 holds the translation, as Direct3D multiplies row vectors. It moves the quad from z 0 to
  // 0.5 and must not bend the normal.
  view.m[3][2] = 0.5f;
  device_->SetTransform(d3d::D3DTS_WORLD, &world);
  device_->SetTransform(d3d::D3DTS_VIEW, &view);
  LitQuad(0, 0, 1, 0.0f);
  ExpectLit(1.0f);
}

TEST_F(LightingTest, SumIsClampedAndLightingCanBeSwitchedOff) {
  // Even the weakest channel goes over: blue is 4 * 0.4 = 1.6 before any ambient, so all three
  // must stop at 255.
  material_.diffuse = {4, 4, 4, 1};
  device_->SetMaterial(&material_);
  LitQuad(0, 0, -1);
  EXPECT_EQ(Pixel(32, 32), 0xFFFFFFFFu);
  // Unlit, a vertex without a colour is white; a disabled light adds nothing.
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  // If lighting were still on, this black diffuse would leave only the ambient term and the pixel
  // would not be white.
  material_.diffuse = {0, 0, 0, 1};
  device_->SetMaterial(&material_);
  LitQuad(0, 0, -1);
  EXPECT_EQ(Pixel(32, 32), 0xFFFFFFFFu);
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 1);
  device_->LightEnable(0, 0);
  // With light 0 off its own ambient goes too, so the ambient state is the last source of light to
  // remove.
  device_->SetRenderState(d3d::D3DRS_AMBIENT, 0);
  LitQuad(0, 0, -1);
  EXPECT_EQ(Pixel(32, 32), 0xFF000000u);
}

TEST_F(LightingTest, TextureModulatesTheLitColour) {
  // The terrain's own set-up: white light, material diffuse only.
  light_.diffuse = {1, 1, 1, 0};
  light_.ambient = {};
  material_.diffuse = {0.5f, 0.5f, 0.5f, 1};
  // A black material ambient also cancels the ambient state that SetUp left on the device.
  material_.ambient = {};
  device_->SetLight(0, &light_);
  device_->SetMaterial(&material_);
  auto texture = MakeTexture<std::uint32_t>(device_.get(), d3d::D3DFMT_X8R8G8B8, 2, 2,
                                            [](std::uint32_t, std::uint32_t) { return 0x00C86432u; });
  device_->SetTexture(0, texture.get());
  device_->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_MODULATE);
  device_->SetTextureStageState(0, d3d::D3DTSS_COLORARG1, d3d::D3DTA_TEXTURE);
  // Stage 0 has no stage before it, so CURRENT means the lit vertex colour here.
  device_->SetTextureStageState(0, d3d::D3DTSS_COLORARG2, d3d::D3DTA_CURRENT);
  LitQuad(0, 0, -1);
  const std::uint32_t p = Pixel(32, 32);
  // The texel is 200, 100, 50, and the lit colour of 0.5 halves each channel.
  EXPECT_NEAR(Red(p), 100, 1);
  EXPECT_NEAR(Green(p), 50, 1);
  EXPECT_NEAR(Blue(p), 25, 1);
  // SELECTARG1 shows the texel alone.
  device_->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_SELECTARG1);
  LitQuad(0, 0, -1);
  // The X byte of the texel is 0, yet the pixel reads as opaque.
  EXPECT_EQ(Pixel(32, 32), 0xFFC86432u);
}

TEST_F(GlDeviceTest, X4R4G4B4KeepsFourBitsAChannel) {
  // An unlit vertex without a colour is white, so modulating by it leaves the texel as it is.
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  // X = 0, R = 0xF, G = 0x8, B = 0x3: 255, 136, 51 on screen; the X bits
  // do not make it transparent or dark.
  auto texture = MakeTexture<std::uint16_t>(device_.get(), d3d::D3DFMT_X4R4G4B4, 4, 4,
                                            [](std::uint32_t, std::uint32_t) { return std::uint16_t{0x0F83}; });
  device_->SetTexture(0, texture.get());
  std::vector<LitVertex> v = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0},
                              {-1, -1, 0.5f, 0, 0, -1, 0, 1}, {1, -1, 0.5f, 0, 0, -1, 1, 1}};
  ASSERT_EQ(Draw(d3d::D3DPT_TRIANGLESTRIP, kLitFvf, v, 2), d3d::S_OK);
  // Four bits widen by repeating the digit: 0xF to 0xFF, 0x8 to 0x88, 0x3 to 0x33.
  EXPECT_EQ(Pixel(32, 32), 0xFFFF8833u);
  d3d::SurfaceDesc desc;
  ASSERT_EQ(texture->GetLevelDesc(0, &desc), d3d::S_OK);
  EXPECT_EQ(desc.format, d3d::D3DFMT_X4R4G4B4);
}

TEST_F(GlDeviceTest, R5G6B5TexelsExpandToEightBits) {
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  // Red and green have all their bits set and blue has none. Full five and six-bit channels must
  // reach 255, not 248 or 252.
  auto texture = MakeTexture<std::uint16_t>(device_.get(), d3d::D3DFMT_R5G6B5, 1, 1,
                                            [](std::uint32_t, std::uint32_t) { return std::uint16_t{0xF800 | 0x07E0}; });
  device_->SetTexture(0, texture.get());
  std::vector<LitVertex> v = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0},
                              {-1, -1, 0.5f, 0, 0, -1, 0, 1}, {1, -1, 0.5f, 0, 0, -1, 1, 1}};
  ASSERT_EQ(Draw(d3d::D3DPT_TRIANGLESTRIP, kLitFvf, v, 2), d3d::S_OK);
  EXPECT_EQ(Pixel(32, 32), 0xFFFFFF00u);
}

// An address of 0 leaves the sampler at its default. The column x is read in two texel rows, and
// expected is the colour in the upper one.
struct SamplingCase {
  const char* name;
  std::uint32_t address;
  int x;
  std::uint32_t expected;
};

void PrintTo(const SamplingCase& c, std::ostream* os) { *os << c.name; }

class SamplingTest : public GlDeviceTest, public ::testing::WithParamInterface<SamplingCase> {};

// A 2 x 2 texture (row 0: red, green; row 1: blue, white) over the whole
// picture with texture coordinates 0..2, so each texel covers 16 pixels.
TEST_P(SamplingTest, PointSampledRowsTopFirst) {
  const SamplingCase c = GetParam();
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  const std::uint32_t texels[2][2] = {{0xFFFF0000u, 0xFF00FF00u}, {0xFF0000FFu, 0xFFFFFFFFu}};
  auto texture = MakeTexture<std::uint32_t>(device_.get(), d3d::D3DFMT_X8R8G8B8, 2, 2,
                                            [&](std::uint32_t x, std::uint32_t y) { return texels[y][x]; });
  device_->SetTexture(0, texture.get());
  if (c.address) {
    device_->SetSamplerState(0, d3d::D3DSAMP_ADDRESSU, c.address);
    device_->SetSamplerState(0, d3d::D3DSAMP_ADDRESSV, c.address);
  }
  std::vector<LitVertex> v = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 2, 0},
                              {-1, -1, 0.5f, 0, 0, -1, 0, 2}, {1, -1, 0.5f, 0, 0, -1, 2, 2}};
  ASSERT_EQ(Draw(d3d::D3DPT_TRIANGLESTRIP, kLitFvf, v, 2), d3d::S_OK);
  // Row 4 lies within the first 16 pixel rows, which show texel row 0.
  EXPECT_EQ(Pixel(c.x, 4), c.expected) << c.name;
  // The row below the first texel row shows texel row 1.
  EXPECT_EQ(Pixel(c.x, 20), c.expected == 0xFFFF0000u ? 0xFF0000FFu : 0xFFFFFFFFu) << c.name;
}

// Column x falls on texel x / 16: 4 gives 0, red, and 16 gives 1, the first green pixel, where a
// blend would show. 36 gives 2, past the edge, which wraps to 0, red, or clamps to 1, green.
INSTANTIATE_TEST_SUITE_P(Addressing, SamplingTest,
                         ::testing::Values(SamplingCase{"first texel", 0, 4, 0xFFFF0000u},
                                           SamplingCase{"its neighbour, not a blend", 0, 16, 0xFF00FF00u},
                                           SamplingCase{"wraps by default", 0, 36, 0xFFFF0000u},
                                           SamplingCase{"clamps when asked", d3d::D3DTADDRESS_CLAMP, 36,
                                                        0xFF00FF00u}));

}  // namespace
}  // namespace d3d9_gl_test
