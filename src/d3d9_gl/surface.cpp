/*
 * GlSurface keeps the rules of locking, and the derived classes supply the pixels through Map and
 * Unmap. A device context is a lock of the whole surface that lasts from GetDC to ReleaseDC,
 * drawing either into the surface's own bitmap or into a copy that ReleaseDC writes back. Plain
 * surfaces hand out pointers into their memory, while the back buffer reads rows from the device
 * and writes them back on unlock.
 */
#include "d3d9_gl/surface.h"

#include <cstring>

#include "d3d9_gl/device.h"

namespace d3d9_gl {

bool ResolveRect(const d3d::Rect* rect, std::uint32_t width, std::uint32_t height, d3d::Rect* area) {
  if (!rect) {
    *area = {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    return true;
  }
  // Right and bottom are exclusive: on a 64 x 64 surface {0, 0, 64, 64} passes and {0, 0, 65, 64}
  // fails. Negative values are ruled out first, which makes the unsigned casts exact. On failure
  // *area is left as it was.
  if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
      static_cast<std::uint32_t>(rect->right) > width || static_cast<std::uint32_t>(rect->bottom) > height) {
    return false;
  }
  *area = *rect;
  return true;
}

d3d::HRESULT GlSurface::GetDesc(d3d::SurfaceDesc* desc) {
  if (!desc) return d3d::D3DERR_INVALIDCALL;
  *desc = desc_;
  return d3d::S_OK;
}

d3d::HRESULT GlSurface::LockRect(d3d::LockedRect* locked, const d3d::Rect* rect, std::uint32_t flags) {
  d3d::Rect area;
  if (!locked || locked_ || !ResolveRect(rect, desc_.width, desc_.height, &area)) return d3d::D3DERR_INVALIDCALL;
  const d3d::HRESULT hr = Map(area, (flags & d3d::D3DLOCK_READONLY) != 0, locked);
  // Set only after Map succeeds, so a failed lock needs no unlock and can be tried again.
  if (d3d::Succeeded(hr)) locked_ = true;
  return hr;
}

d3d::HRESULT GlSurface::UnlockRect() {
  // While a device context is out the lock belongs to it, and this call refuses until ReleaseDC
  // has cleared dc_.
  if (!locked_ || dc_) return d3d::D3DERR_INVALIDCALL;
  locked_ = false;
  return Unmap();
}

d3d::HRESULT GlSurface::GetDC(d3d::HDC* dc) {
  if (!dc || locked_ || d3d::BytesPerPixel(desc_.format) != 4) return d3d::D3DERR_INVALIDCALL;
  const d3d::HRESULT hr = LockRect(&dcLock_, nullptr, 0);
  if (d3d::Failed(hr)) return hr;
  if (platform::Bitmap* picture = DirectPicture()) {
    dc_ = std::make_unique<platform::DeviceContext>(*picture);
    *dc = dc_.get();
    return d3d::S_OK;
  }
  const int w = static_cast<int>(desc_.width), h = static_cast<int>(desc_.height);
  dcBitmap_.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    // Copied row by row, since the pitch of the lock need not be the bitmap's row length.
    std::memcpy(&dcBitmap_.At(0, y), static_cast<std::uint8_t*>(dcLock_.bits) + static_cast<std::ptrdiff_t>(y) * dcLock_.pitch,
                static_cast<std::size_t>(w) * 4);
  }
  dc_ = std::make_unique<platform::DeviceContext>(dcBitmap_);
  *dc = dc_.get();
  return d3d::S_OK;
}

d3d::HRESULT GlSurface::ReleaseDC(d3d::HDC dc) {
  if (!dc_ || dc != dc_.get()) return d3d::D3DERR_INVALIDCALL;
  if (!DirectPicture()) {
    const int w = static_cast<int>(desc_.width), h = static_cast<int>(desc_.height);
    for (int y = 0; y < h; ++y) {
      std::memcpy(static_cast<std::uint8_t*>(dcLock_.bits) + static_cast<std::ptrdiff_t>(y) * dcLock_.pitch,
                  &dcBitmap_.At(0, y), static_cast<std::size_t>(w) * 4);
    }
  }
  // dc_ must be empty before UnlockRect, which would refuse otherwise; the context also goes
  // before the bitmap it was made over.
  dc_.reset();
  dcBitmap_ = platform::Bitmap();
  return UnlockRect();
}

PlainSurface::PlainSurface(GlDevice* device, const d3d::SurfaceDesc& desc)
    : GlSurface(desc),
      device_(d3d::Retain(device)),
      pitch_(static_cast<std::int32_t>(desc.width * d3d::BytesPerPixel(desc.format))) {
  // Zero bytes, as every new surface starts.
  if (d3d::BytesPerPixel(desc.format) == 4) {
    picture_ = platform::Bitmap(static_cast<int>(desc.width), static_cast<int>(desc.height), 0);
  } else {
    pixels_.resize(static_cast<std::size_t>(pitch_) * desc.height);
  }
}

std::uint8_t* PlainSurface::bits() {
  return pixels_.empty() ? reinterpret_cast<std::uint8_t*>(picture_.pixels.data()) : pixels_.data();
}

d3d::HRESULT PlainSurface::Map(const d3d::Rect& area, bool, d3d::LockedRect* locked) {
  locked->pitch = pitch_;
  // In a 4-byte format 100 pixels wide, left 3 and top 2 give byte 2 * 400 + 3 * 4 = 812.
  locked->bits = bits() + static_cast<std::ptrdiff_t>(area.top) * pitch_ +
                 static_cast<std::ptrdiff_t>(area.left) * d3d::BytesPerPixel(desc().format);
  return d3d::S_OK;
}

BackBufferSurface::BackBufferSurface(GlDevice* device) : GlSurface(device->BackBufferDesc()), device_(device) {}

std::uint32_t BackBufferSurface::AddRef() {
  // However many references are held here, the device is charged one, taken with the first and
  // returned with the last.
  if (handedOut_++ == 0) device_->AddRef();
  return handedOut_;
}

std::uint32_t BackBufferSurface::Release() {
  // Copied to a local because this object may be gone by the time the value is returned.
  const std::uint32_t left = --handedOut_;
  // The device's last reference may go with it, and this surface then.
  if (left == 0) device_->Release();
  return left;
}

// Only the locked rows are held and only the locked area is read: a
// text's few rows, not the whole picture. The pitch is the surface's.
d3d::HRESULT BackBufferSurface::Map(const d3d::Rect& area, bool readOnly, d3d::LockedRect* locked) {
  const std::int32_t pitch = static_cast<std::int32_t>(desc().width) * 4;
  pixels_.resize(static_cast<std::size_t>(desc().width) * static_cast<std::size_t>(area.bottom - area.top));
  // The buffer's first row is the area's top row, so only left is added. With a width of 640, rows
  // 100 to 102 and left 10, it holds 1280 pixels and the area starts at index 10.
  std::uint32_t* first = pixels_.data() + area.left;
  if (!device_->ReadBackBuffer(area, first, pitch)) return d3d::D3DERR_INVALIDCALL;
  area_ = area;
  readOnly_ = readOnly;
  locked->pitch = pitch;
  locked->bits = first;
  return d3d::S_OK;
}

d3d::HRESULT BackBufferSurface::Unmap() {
  // Changes made to the bits of a read-only lock are dropped.
  if (readOnly_) return d3d::S_OK;
  return device_->WriteBackBuffer(area_, pixels_.data() + area_.left, static_cast<std::int32_t>(desc().width) * 4)
             ? d3d::S_OK
             : d3d::D3DERR_INVALIDCALL;
}

}  // namespace d3d9_gl
