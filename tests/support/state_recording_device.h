// A device that records what the camera and the information text ask of
// it: render states, transforms, and colour fills of its one back buffer,
// a 400 x 200 picture (sky blue at first) that fills and fonts draw into.
// Everything else answers E_NOTIMPL. Lives on the stack of a test;
// reference counts are kept but never destroy it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "d3d/d3d.h"
#include "platform/bitmap.h"
#include "support/unimplemented_device.h"

namespace testing_support {

class RecordingSurface final : public d3d::Surface {
 public:
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override { return --refs; }
  d3d::HRESULT GetDesc(d3d::SurfaceDesc* desc) override {
    desc->format = d3d::D3DFMT_X8R8G8B8;
    desc->width = static_cast<std::uint32_t>(pixels.width);
    desc->height = static_cast<std::uint32_t>(pixels.height);
    return d3d::S_OK;
  }
  // Lockable pixels, so a real font can draw here.
  d3d::HRESULT LockRect(d3d::LockedRect* locked, const d3d::Rect* rect, std::uint32_t) override {
    const d3d::Rect area = rect ? *rect : d3d::Rect{0, 0, pixels.width, pixels.height};
    locked->pitch = pixels.width * 4;
    locked->bits = &pixels.At(area.left, area.top);
    return d3d::S_OK;
  }
  d3d::HRESULT UnlockRect() override { return d3d::S_OK; }
  d3d::HRESULT GetDC(d3d::HDC*) override { return d3d::E_NOTIMPL; }
  d3d::HRESULT ReleaseDC(d3d::HDC) override { return d3d::E_NOTIMPL; }

  std::uint32_t refs = 0;
  platform::Bitmap pixels{400, 200, 0xFF3A63A3u};
};

struct ColorFillCall {
  const d3d::Surface* surface = nullptr;
  bool wholeSurface = false;
  d3d::Rect rect;
  d3d::Color color = 0;
};

class StateRecordingDevice final : public UnimplementedDevice {
 public:
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override { return --refs; }

  d3d::HRESULT TestCooperativeLevel() override { return d3d::S_OK; }
  d3d::HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, d3d::BackBufferType,
                             d3d::Surface** surface) override {
    if (swapChain != 0 || index != 0) return d3d::D3DERR_INVALIDCALL;
    backBuffer.AddRef();
    *surface = &backBuffer;
    return d3d::S_OK;
  }
  d3d::HRESULT ColorFill(d3d::Surface* surface, const d3d::Rect* rect, d3d::Color color) override {
    colorFills.push_back({surface, rect == nullptr, rect ? *rect : d3d::Rect{}, color});
    if (surface == &backBuffer) {
      const d3d::Rect r = rect ? *rect : d3d::Rect{0, 0, backBuffer.pixels.width, backBuffer.pixels.height};
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (backBuffer.pixels.Contains(x, y)) backBuffer.pixels.At(x, y) = color;
    }
    return d3d::S_OK;
  }
  d3d::HRESULT SetTransform(d3d::TransformState state, const d3d::Matrix* matrix) override {
    transforms[state] = *matrix;
    return d3d::S_OK;
  }
  d3d::HRESULT SetRenderState(d3d::RenderState state, std::uint32_t value) override {
    renderStates[state] = value;
    return d3d::S_OK;
  }

  std::uint32_t refs = 0;
  std::map<d3d::RenderState, std::uint32_t> renderStates;
  std::map<d3d::TransformState, d3d::Matrix> transforms;
  RecordingSurface backBuffer;
  std::vector<ColorFillCall> colorFills;
};

}  // namespace testing_support
