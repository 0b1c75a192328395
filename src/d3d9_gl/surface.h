// Surfaces: the shared lock and device-context rules, offscreen plain
// surfaces held in memory, and the surface over a device's back buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"
#include "d3d/ref_counted.h"
#include "platform/bitmap.h"
#include "platform/device_context.h"

namespace d3d9_gl {

class GlDevice;

class GlSurface : public d3d::RefCounted<d3d::Surface> {
 public:
  d3d::HRESULT GetDesc(d3d::SurfaceDesc* desc) override;
  d3d::HRESULT LockRect(d3d::LockedRect* locked, const d3d::Rect* rect, std::uint32_t flags) override;
  d3d::HRESULT UnlockRect() override;
  d3d::HRESULT GetDC(d3d::HDC* dc) override;
  d3d::HRESULT ReleaseDC(d3d::HDC dc) override;

  const d3d::SurfaceDesc& desc() const { return desc_; }
  bool busy() const { return locked_; }

 protected:
  explicit GlSurface(const d3d::SurfaceDesc& desc) : desc_(desc) {}
  ~GlSurface() override = default;

  // area lies inside the surface; the bits are top row first.
  virtual d3d::HRESULT Map(const d3d::Rect& area, bool readOnly, d3d::LockedRect* locked) = 0;
  virtual d3d::HRESULT Unmap() = 0;
  // A surface whose pixels are a bitmap hands it out, and its device
  // context draws straight into them; the others are copied in and out.
  virtual platform::Bitmap* DirectPicture() { return nullptr; }

 private:
  d3d::SurfaceDesc desc_;
  bool locked_ = false;
  d3d::LockedRect dcLock_;
  platform::Bitmap dcBitmap_;
  std::unique_ptr<platform::DeviceContext> dc_;
};

// An offscreen plain surface: its pixels live in memory in its format,
// whatever the pool. Those of the 4-byte formats are a bitmap, so that a
// host draws a map tile into them with no copy.
class PlainSurface final : public GlSurface {
 public:
  PlainSurface(GlDevice* device, const d3d::SurfaceDesc& desc);
  std::uint8_t* bits();
  std::int32_t pitch() const { return pitch_; }
  const GlDevice* device() const { return device_.get(); }

 private:
  d3d::HRESULT Map(const d3d::Rect& area, bool readOnly, d3d::LockedRect* locked) override;
  d3d::HRESULT Unmap() override { return d3d::S_OK; }
  platform::Bitmap* DirectPicture() override {
    return d3d::BytesPerPixel(desc().format) == 4 ? &picture_ : nullptr;
  }

  d3d::Ref<GlDevice> device_;
  std::int32_t pitch_;
  platform::Bitmap picture_;          // 4-byte formats
  std::vector<std::uint8_t> pixels_;  // the others
};

// The back buffer: a lock reads the framebuffer, the unlock of a writable
// lock writes the locked area back. A device makes one and hands it out to
// every GetBackBuffer, so that a frame's texts and fills allocate nothing;
// its references are the device's: while any is held, so is the device,
// which deletes the surface with itself.
class BackBufferSurface final : public GlSurface {
 public:
  explicit BackBufferSurface(GlDevice* device);
  ~BackBufferSurface() override = default;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  const GlDevice* device() const { return device_; }

 private:
  d3d::HRESULT Map(const d3d::Rect& area, bool readOnly, d3d::LockedRect* locked) override;
  d3d::HRESULT Unmap() override;

  GlDevice* device_;
  std::uint32_t handedOut_ = 0;
  std::vector<std::uint32_t> pixels_;  // the locked rows, kept between locks
  d3d::Rect area_;
  bool readOnly_ = true;
};

// Whether rect (null: all) lies inside a width x height surface, with
// right > left and bottom > top; the area is written to *area.
bool ResolveRect(const d3d::Rect* rect, std::uint32_t width, std::uint32_t height, d3d::Rect* area);

}  // namespace d3d9_gl
