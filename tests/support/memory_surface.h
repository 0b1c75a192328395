// Direct3D-shaped objects that keep their pixels in system memory: a
// surface of any colour format, and a device that answers what the d3dx
// helpers ask of one (caps, display mode, format checks, a back buffer).
// For tests; nothing is drawn except through the back buffer's DC.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"
#include "d3d/ref_counted.h"
#include "platform/bitmap.h"
#include "platform/device_context.h"
#include "support/unimplemented_device.h"

namespace testing_support {

class MemorySurface final : public d3d::RefCounted<d3d::Surface> {
 public:
  // Rows are padded by pitchPadding bytes, so code that takes the pitch
  // for width × bytes per pixel reads the wrong pixels. Pixels start as
  // zero bytes.
  static d3d::Ref<MemorySurface> Create(std::uint32_t width, std::uint32_t height, d3d::Format format,
                                        std::uint32_t pitchPadding = 12);

  d3d::HRESULT GetDesc(d3d::SurfaceDesc* desc) override;
  d3d::HRESULT LockRect(d3d::LockedRect* locked, const d3d::Rect* rect, std::uint32_t flags) override;
  d3d::HRESULT UnlockRect() override;
  // Only for A8R8G8B8 and X8R8G8B8; the DC draws into a copy of the pixels
  // that ReleaseDC writes back.
  d3d::HRESULT GetDC(d3d::HDC* dc) override;
  d3d::HRESULT ReleaseDC(d3d::HDC dc) override;

  // The pixel's bytes as a little-endian value (2, 3 or 4 bytes).
  std::uint32_t Raw(int x, int y) const;
  void SetRaw(int x, int y, std::uint32_t value);
  void FillRaw(std::uint32_t value);

  using RefCounted::refs;
  bool locked() const { return locked_; }
  bool dcOut() const { return dc_ != nullptr; }
  std::uint32_t lastLockFlags() const { return lastLockFlags_; }
  // The next LockRect fails with hr (once).
  void FailNextLock(d3d::HRESULT hr) { FailLockAfter(0, hr); }
  // The lock after the next locks successful ones fails with hr (once).
  void FailLockAfter(int locks, d3d::HRESULT hr) {
    failNextLock_ = hr;
    locksBeforeFailure_ = locks;
  }
  // The areas of the successful locks, in order.
  const std::vector<d3d::Rect>& lockedAreas() const { return lockedAreas_; }

 private:
  MemorySurface(std::uint32_t width, std::uint32_t height, d3d::Format format, std::uint32_t pitchPadding);
  ~MemorySurface() override = default;
  std::uint8_t* At(int x, int y) { return bytes_.data() + OffsetOf(x, y); }
  const std::uint8_t* At(int x, int y) const { return bytes_.data() + OffsetOf(x, y); }
  // Callers pass coordinates inside the surface.
  std::size_t OffsetOf(int x, int y) const {
    return static_cast<std::size_t>(y) * pitch_ + static_cast<std::size_t>(x) * bytesPerPixel_;
  }

  d3d::SurfaceDesc desc_;
  std::uint32_t bytesPerPixel_;
  std::uint32_t pitch_;
  std::vector<std::uint8_t> bytes_;
  bool locked_ = false;
  std::uint32_t lastLockFlags_ = 0;
  d3d::HRESULT failNextLock_ = d3d::S_OK;
  int locksBeforeFailure_ = 0;
  std::vector<d3d::Rect> lockedAreas_;
  platform::Bitmap dcBitmap_;
  std::unique_ptr<platform::DeviceContext> dc_;
};

struct MemoryDeviceConfig {
  d3d::Caps caps = [] {
    d3d::Caps c;
    c.maxTextureWidth = c.maxTextureHeight = 4096;
    return c;
  }();
  d3d::HRESULT capsResult = d3d::S_OK;
  d3d::Format displayFormat = d3d::D3DFMT_X8R8G8B8;
  // What CheckDeviceFormat accepts for textures (other resource types:
  // everything).
  std::set<d3d::Format> textureFormats = {d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_R5G6B5,
                                          d3d::D3DFMT_X1R5G5B5, d3d::D3DFMT_A1R5G5B5, d3d::D3DFMT_A4R4G4B4,
                                          d3d::D3DFMT_X4R4G4B4};
  std::uint32_t backBufferWidth = 64;
  std::uint32_t backBufferHeight = 64;
};

// What the device's Direct3D object was asked.
struct FormatCheck {
  d3d::Format adapterFormat;
  d3d::ResourceType resourceType;
  d3d::Format checkFormat;
};

class MemoryDevice final : public d3d::RefCounted<UnimplementedDevice> {
 public:
  static d3d::Ref<MemoryDevice> Create(MemoryDeviceConfig config = {});

  // Changes take effect at the next call.
  MemoryDeviceConfig& config() { return state_->config; }
  const std::vector<FormatCheck>& formatChecks() const { return state_->formatChecks; }
  // An X8R8G8B8 surface of the configured size, created with the device.
  MemorySurface& backBuffer() { return *backBuffer_.get(); }
  using RefCounted::refs;

  d3d::HRESULT TestCooperativeLevel() override { return d3d::S_OK; }
  d3d::HRESULT GetDirect3D(d3d::Direct3D** direct3d) override;
  d3d::HRESULT GetDeviceCaps(d3d::Caps* caps) override;
  d3d::HRESULT GetDisplayMode(std::uint32_t swapChain, d3d::DisplayMode* mode) override;
  d3d::HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, d3d::BackBufferType type,
                             d3d::Surface** surface) override;
  // Everything else is not needed by the helpers and answers E_NOTIMPL.

  // Shared with the device's Direct3D object, which may outlive it.
  struct State {
    MemoryDeviceConfig config;
    std::vector<FormatCheck> formatChecks;
  };

 private:
  explicit MemoryDevice(MemoryDeviceConfig config);
  ~MemoryDevice() override = default;

  std::shared_ptr<State> state_;
  d3d::Ref<MemorySurface> backBuffer_;
};

}  // namespace testing_support
