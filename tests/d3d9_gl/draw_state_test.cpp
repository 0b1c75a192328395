// The device sets the context's state again only when it changed: these
// cases catch state that a clear, another device, an earlier draw or a
// texture's upload, read or release left behind, and back buffers kept
// opaque.
#include <gtest/gtest.h>

#include <functional>

#include "d3d9_gl/gl_module.h"

namespace d3d9_gl_test {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

TEST_F(GlDeviceTest, AClearBetweenDrawsLeavesDepthWritesAsTheStatesSay) {
  device_->SetRenderState(d3d::D3DRS_ZWRITEENABLE, 0);
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, 0.5f, kBlue), d3d::S_OK);
  // A depth clear writes depth whatever the mask; the next draw still
  // writes none, so a farther quad still passes the cleared depth.
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, 0.2f, kRed), d3d::S_OK);
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, 0.8f, kGreen), d3d::S_OK);
  EXPECT_EQ(Pixel(32, 32), kGreen);
}

TEST_F(GlDeviceTest, TwoDevicesTakingTurnsEachDrawIntoTheirOwnBackBuffer) {
  d3d::PresentParameters p = WindowedParameters(kSize, kSize, true);
  d3d::Ref<d3d::Device> other;
  ASSERT_EQ(direct3d_->CreateDevice(0, d3d::D3DDEVTYPE_HAL, 0, d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                    other.Receive()),
            d3d::S_OK);
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  ASSERT_EQ(ColourQuad(-1, 1, 0, -1, 0.5f, kRed), d3d::S_OK);
  // The other device draws with other states in between.
  other->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  other->SetRenderState(d3d::D3DRS_ZENABLE, d3d::D3DZB_FALSE);
  other->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  d3d::Ref<d3d::VertexBuffer> buffer;
  ASSERT_EQ(other->CreateVertexBuffer(4 * sizeof(ColourVertex), 0, kColourFvf, d3d::D3DPOOL_MANAGED, buffer.Receive()),
            d3d::S_OK);
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), d3d::S_OK);
  const ColourVertex quad[] = {{-1, 1, 0.9f, kBlue}, {1, 1, 0.9f, kBlue}, {-1, -1, 0.9f, kBlue}, {1, -1, 0.9f, kBlue}};
  std::memcpy(data, quad, sizeof quad);
  buffer->Unlock();
  other->SetStreamSource(0, buffer.get(), 0, sizeof(ColourVertex));
  other->SetFVF(kColourFvf);
  other->BeginScene();
  ASSERT_EQ(other->DrawPrimitive(d3d::D3DPT_TRIANGLESTRIP, 0, 2), d3d::S_OK);
  other->EndScene();
  // Behind the red half by depth, in front of nothing on the right.
  ASSERT_EQ(ColourQuad(-1, 1, 1, -1, 0.7f, kGreen), d3d::S_OK);
  EXPECT_EQ(Pixel(16, 32), kRed);
  EXPECT_EQ(Pixel(48, 32), kGreen);
  d3d::Ref<d3d::Surface> back;
  ASSERT_EQ(other->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
  d3d::LockedRect locked;
  ASSERT_EQ(back->LockRect(&locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  EXPECT_EQ(static_cast<const std::uint32_t*>(locked.bits)[0], kBlue);
  back->UnlockRect();
}

// The device's first state draws, though the program made for it at the
// device's creation was let go: lit, with no light and a black material,
// the triangle is black.
TEST_F(GlDeviceTest, TheFirstStateDraws) {
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  struct Position {
    float x, y, z;
  };
  const std::vector<Position> v = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
  ASSERT_EQ(Draw(d3d::D3DPT_TRIANGLESTRIP, d3d::D3DFVF_XYZ, v, 2), d3d::S_OK);
  EXPECT_EQ(Pixel(32, 32), 0xFF000000u);
}

// A draw samples its own texture whatever bound or freed another since the
// device's last draw.
TEST_F(GlDeviceTest, ADrawSamplesItsTextureWhateverWasBoundSince) {
  device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  device_->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_SELECTARG1);
  const auto solid = [this](std::uint32_t colour) {
    return MakeTexture<std::uint32_t>(device_.get(), d3d::D3DFMT_X8R8G8B8, 2, 2,
                                      [colour](std::uint32_t, std::uint32_t) { return colour; });
  };
  const auto quad = [this](float left, float right) {
    const std::vector<LitVertex> v = {{left, 1, 0.5f, 0, 0, -1, 0, 0}, {right, 1, 0.5f, 0, 0, -1, 1, 0},
                                      {left, -1, 0.5f, 0, 0, -1, 0, 1}, {right, -1, 0.5f, 0, 0, -1, 1, 1}};
    return Draw(d3d::D3DPT_TRIANGLESTRIP, kLitFvf, v, 2);
  };
  struct Case {
    const char* between;
    // Does it to the texture drawn (which may be replaced); the colour the
    // next draw shows.
    std::function<std::uint32_t(d3d::Ref<d3d::Texture>&)> act;
  };
  d3d::Ref<d3d::Texture> other;
  const Case cases[] = {
      {"nothing", [](d3d::Ref<d3d::Texture>&) { return kRed; }},
      {"another texture made and written",
       [&](d3d::Ref<d3d::Texture>&) {
         other = solid(kGreen);
         return kRed;
       }},
      {"the texture read back",
       [](d3d::Ref<d3d::Texture>& texture) {
         d3d::LockedRect locked;
         EXPECT_EQ(texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
         EXPECT_EQ(texture->UnlockRect(0), d3d::S_OK);
         return kRed;
       }},
      {"the texture released and another made in its place",
       [&](d3d::Ref<d3d::Texture>& texture) {
         texture.Reset();
         texture = solid(kBlue);
         return kBlue;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    d3d::Ref<d3d::Texture> texture = solid(kRed);
    device_->SetTexture(0, texture.get());
    ASSERT_EQ(quad(-1, 0), d3d::S_OK);
    const std::uint32_t expected = c.act(texture);
    device_->SetTexture(0, texture.get());
    ASSERT_EQ(quad(0, 1), d3d::S_OK);
    EXPECT_EQ(Pixel(16, 32), kRed);
    EXPECT_EQ(Pixel(48, 32), expected);
    device_->SetTexture(0, nullptr);
  }
}

// Whatever the alpha of a clear, a draw or a written pixel, an X8R8G8B8
// back buffer reads opaque; an A8R8G8B8 one keeps it.
TEST_F(GlDeviceTest, OnlyABackBufferWithAlphaKeepsIt) {
  for (const d3d::Format format : {d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_A8R8G8B8}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    d3d::PresentParameters p = WindowedParameters(kSize, kSize, true);
    p.backBufferFormat = format;
    device_.Reset();
    ASSERT_EQ(direct3d_->CreateDevice(0, d3d::D3DDEVTYPE_HAL, 0, d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                      device_.Receive()),
              d3d::S_OK);
    const std::uint32_t alpha = format == d3d::D3DFMT_A8R8G8B8 ? 0x40000000u : 0xFF000000u;
    device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0x40102030u, 1.0f, 0);
    EXPECT_EQ(Pixel(1, 1), alpha | 0x102030u);
    // The diffuse colour's alpha, not the absent texture's.
    device_->SetTextureStageState(0, d3d::D3DTSS_ALPHAARG1, d3d::D3DTA_DIFFUSE);
    ASSERT_EQ(ColourQuad(-1, 1, 0, -1, 0.5f, 0x40FF0000u), d3d::S_OK);
    EXPECT_EQ(Pixel(16, 32), alpha | 0xFF0000u);
    d3d::Ref<d3d::Surface> back;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
    d3d::LockedRect locked;
    const d3d::Rect one{60, 60, 61, 61};
    ASSERT_EQ(back->LockRect(&locked, &one, 0), d3d::S_OK);
    *static_cast<std::uint32_t*>(locked.bits) = 0x40123456u;
    ASSERT_EQ(back->UnlockRect(), d3d::S_OK);
    EXPECT_EQ(Pixel(60, 60), alpha | 0x123456u);
  }
}

}  // namespace
}  // namespace d3d9_gl_test
