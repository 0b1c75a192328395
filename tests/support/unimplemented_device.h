// A device whose every method answers E_NOTIMPL (GetAvailableTextureMem: 0),
// for fakes to derive from and override only what their tests use, so a
// call a test did not expect fails plainly. Reference counting is left to
// the fake: a fake on a test's stack counts without deleting.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"

namespace testing_support {

// Answers without reading an argument, writing through an output pointer or keeping any state. A
// derived class can therefore replace calls one at a time without relying on anything here, as
// StateRecordingDevice does for its back buffer, fills, transforms and render states. Code that
// ignores a result carries on with whatever its output variable held before the call.
class UnimplementedDevice : public d3d::Device {
 public:
  // Code that checks the device before drawing sees a failure here until a fake overrides it, as
  // StateRecordingDevice does with S_OK.
  d3d::HRESULT TestCooperativeLevel() override { return d3d::E_NOTIMPL; }
  d3d::HRESULT GetDirect3D(d3d::Direct3D**) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT GetDeviceCaps(d3d::Caps*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT GetDisplayMode(std::uint32_t, d3d::DisplayMode*) override { return d3d::E_NOTIMPL; }
  // The result is an amount of memory, not an HRESULT, so it has no failure code: E_NOTIMPL
  // (0x80004001) would read as about 2 GB free.
  std::uint32_t GetAvailableTextureMem() override { return 0; }

  // Like the other Create calls, leaves the output pointer as it was, so a caller that started it
  // at null still holds null.
  d3d::HRESULT CreateTexture(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, d3d::Format, d3d::Pool,
                             d3d::Texture**) override {
    return d3d::E_NOTIMPL;
  }
  d3d::HRESULT CreateVertexBuffer(std::uint32_t, std::uint32_t, std::uint32_t, d3d::Pool,
                                  d3d::VertexBuffer**) override {
    return d3d::E_NOTIMPL;
  }
  d3d::HRESULT CreateOffscreenPlainSurface(std::uint32_t, std::uint32_t, d3d::Format, d3d::Pool,
                                           d3d::Surface**) override {
    return d3d::E_NOTIMPL;
  }
  // Hands out no surface, so the caller has no reference to release. An override that does hand
  // one out must add a reference first.
  d3d::HRESULT GetBackBuffer(std::uint32_t, std::uint32_t, d3d::BackBufferType, d3d::Surface**) override {
    return d3d::E_NOTIMPL;
  }
  d3d::HRESULT ColorFill(d3d::Surface*, const d3d::Rect*, d3d::Color) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT UpdateSurface(d3d::Surface*, const d3d::Rect*, d3d::Surface*, const d3d::Point*) override {
    return d3d::E_NOTIMPL;
  }

  d3d::HRESULT Clear(std::uint32_t, const d3d::Rect*, std::uint32_t, d3d::Color, float, std::uint32_t) override {
    return d3d::E_NOTIMPL;
  }
  d3d::HRESULT BeginScene() override { return d3d::E_NOTIMPL; }
  d3d::HRESULT EndScene() override { return d3d::E_NOTIMPL; }
  d3d::HRESULT Present(const d3d::Rect*, const d3d::Rect*, d3d::HWND, const void*) override { return d3d::E_NOTIMPL; }

  d3d::HRESULT SetTransform(d3d::TransformState, const d3d::Matrix*) override { return d3d::E_NOTIMPL; }
  // Does not give back what SetTransform was passed, as neither stores anything; code that saves
  // and restores state needs both overridden.
  d3d::HRESULT GetTransform(d3d::TransformState, d3d::Matrix*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT SetLight(std::uint32_t, const d3d::Light*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT GetLight(std::uint32_t, d3d::Light*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT LightEnable(std::uint32_t, d3d::BOOL) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT SetMaterial(const d3d::Material*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT GetMaterial(d3d::Material*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT SetRenderState(d3d::RenderState, std::uint32_t) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT GetRenderState(d3d::RenderState, std::uint32_t*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT SetTextureStageState(std::uint32_t, d3d::TextureStageStateType, std::uint32_t) override {
    return d3d::E_NOTIMPL;
  }
  d3d::HRESULT SetSamplerState(std::uint32_t, d3d::SamplerStateType, std::uint32_t) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT SetTexture(std::uint32_t, d3d::Texture*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT SetStreamSource(std::uint32_t, d3d::VertexBuffer*, std::uint32_t, std::uint32_t) override {
    return d3d::E_NOTIMPL;
  }
  d3d::HRESULT SetFVF(std::uint32_t) override { return d3d::E_NOTIMPL; }
  // Fails even for a count of zero primitives, since the arguments are not looked at.
  d3d::HRESULT DrawPrimitive(d3d::PrimitiveType, std::uint32_t, std::uint32_t) override { return d3d::E_NOTIMPL; }
};

}  // namespace testing_support
