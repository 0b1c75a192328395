// The OpenGL graphics module under test, loaded as the control loads it
// ("D3D9.DLL" through the platform loader, TOLVEX3D_D3D9 overriding the
// path), plus a fixture with a small device and pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"
#include "platform/module_loader.h"
#include "support/scoped_env.h"
#include "support/windowed_parameters.h"

namespace d3d9_gl_test {

using testing_support::WindowedParameters;

// Loaded once and kept: the module owns the process's GL context.
inline d3d::Direct3DCreate9Function CreateFunction() {
  static d3d::Direct3DCreate9Function create = [] {
    platform::SharedObjectLoader loader;
    platform::ModuleHandle module = loader.Load("D3D9.DLL");
    return module ? reinterpret_cast<d3d::Direct3DCreate9Function>(
                        loader.GetProcAddress(module, d3d::kDirect3DCreate9Export))
                  : nullptr;
  }();
  return create;
}

// A Direct3D object, or a test failure saying why there is none.
inline d3d::Ref<d3d::Direct3D> CreateDirect3D() {
  d3d::Direct3DCreate9Function create = CreateFunction();
  EXPECT_NE(create, nullptr) << "cannot load " << platform::SharedObjectLoader::PathFor("D3D9.DLL")
                             << " or find Direct3DCreate9";
  if (!create) return {};
  d3d::Ref<d3d::Direct3D> direct3d(create(d3d::D3D_SDK_VERSION));
  EXPECT_TRUE(direct3d) << "Direct3DCreate9 failed: no EGL display or GL 3.3 context (see stderr)";
  return direct3d;
}

struct ColourVertex {
  float x, y, z;
  std::uint32_t colour;
};
constexpr std::uint32_t kColourFvf = d3d::D3DFVF_XYZ | d3d::D3DFVF_DIFFUSE;

struct LitVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
constexpr std::uint32_t kLitFvf = d3d::D3DFVF_XYZ | d3d::D3DFVF_NORMAL | d3d::D3DFVF_TEX1;

// A device of kSize x kSize pixels with a D16 depth buffer and no window.
class GlDeviceTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kSize = 64;

  void SetUp() override {
    direct3d_ = CreateDirect3D();
    ASSERT_TRUE(direct3d_);
    d3d::PresentParameters p = WindowedParameters(kSize, kSize, true);
    ASSERT_EQ(direct3d_->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, 0,
                                      d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, device_.Receive()),
              d3d::S_OK);
  }

  // The back buffer's pixel at (x, y), y = 0 being the top row.
  std::uint32_t Pixel(int x, int y) {
    d3d::Ref<d3d::Surface> back;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
    if (!back) return 0;
    d3d::LockedRect locked;
    EXPECT_EQ(back->LockRect(&locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const std::uint8_t*>(locked.bits) + y * locked.pitch + x * 4, 4);
    EXPECT_EQ(back->UnlockRect(), d3d::S_OK);
    return value;
  }

  template <typename Vertex>
  d3d::HRESULT Draw(d3d::PrimitiveType type, std::uint32_t fvf, const std::vector<Vertex>& vertices,
                    std::uint32_t primitives) {
    d3d::Ref<d3d::VertexBuffer> buffer;
    const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
    d3d::HRESULT hr = device_->CreateVertexBuffer(bytes, 0, fvf, d3d::D3DPOOL_MANAGED, buffer.Receive());
    if (d3d::Failed(hr)) return hr;
    void* data = nullptr;
    if (d3d::Failed(hr = buffer->Lock(0, 0, &data, 0))) return hr;
    std::memcpy(data, vertices.data(), bytes);
    if (d3d::Failed(hr = buffer->Unlock())) return hr;
    device_->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex));
    device_->SetFVF(fvf);
    device_->BeginScene();
    hr = device_->DrawPrimitive(type, 0, primitives);
    device_->EndScene();
    return hr;
  }

  // A quad over the NDC box as a two-triangle strip, in one colour.
  d3d::HRESULT ColourQuad(float left, float top, float right, float bottom, float z, std::uint32_t colour) {
    device_->SetRenderState(d3d::D3DRS_LIGHTING, 0);
    std::vector<ColourVertex> v = {{left, top, z, colour},
                                   {right, top, z, colour},
                                   {left, bottom, z, colour},
                                   {right, bottom, z, colour}};
    return Draw(d3d::D3DPT_TRIANGLESTRIP, kColourFvf, v, 2);
  }

  d3d::Ref<d3d::Direct3D> direct3d_;
  d3d::Ref<d3d::Device> device_;
};

// A one-level texture of the given format whose texels (of type Texel)
// are written by fill(x, y).
template <typename Texel, typename Fill>
d3d::Ref<d3d::Texture> MakeTexture(d3d::Device* device, d3d::Format format, std::uint32_t w, std::uint32_t h,
                                   Fill fill) {
  d3d::Ref<d3d::Texture> texture;
  EXPECT_EQ(device->CreateTexture(w, h, 1, 0, format, d3d::D3DPOOL_MANAGED, texture.Receive()), d3d::S_OK);
  if (!texture) return texture;
  d3d::LockedRect locked;
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), d3d::S_OK);
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint8_t* const bytes = static_cast<std::uint8_t*>(locked.bits) + static_cast<std::ptrdiff_t>(y) * locked.pitch;
    auto* row = reinterpret_cast<Texel*>(bytes);
    for (std::uint32_t x = 0; x < w; ++x) row[x] = fill(x, y);
  }
  EXPECT_EQ(texture->UnlockRect(0), d3d::S_OK);
  return texture;
}

inline int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFFu); }
inline int Green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFFu); }
inline int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFFu); }

}  // namespace d3d9_gl_test
