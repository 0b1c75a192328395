#include "d3dx/surface_pixels.h"

#include <cstddef>
#include <cstdint>

#include "d3dx/pixel_format.h"

namespace d3dx {

d3d::HRESULT ResolveRect(d3d::Surface* surface, const d3d::Rect* rect, d3d::SurfaceDesc* desc, d3d::Rect* resolved) {
  if (!surface) return d3d::D3DERR_INVALIDCALL;
  const d3d::HRESULT hr = surface->GetDesc(desc);
  if (d3d::Failed(hr)) return hr;
  const auto width = static_cast<std::int64_t>(desc->width);
  const auto height = static_cast<std::int64_t>(desc->height);
  *resolved = rect ? *rect : d3d::Rect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  if (resolved->left < 0 || resolved->top < 0 || resolved->right > width || resolved->bottom > height ||
      resolved->left >= resolved->right || resolved->top >= resolved->bottom)
    return d3d::D3DERR_INVALIDCALL;
  if (!IsConvertible(desc->format)) return d3d::E_NOTIMPL;
  return d3d::S_OK;
}

namespace {

// A locked rectangle of a surface; unlocked by Unlock or, on an early
// return, by the destructor.
class LockedArea {
 public:
  d3d::HRESULT Lock(d3d::Surface* surface, const d3d::Rect* rect, std::uint32_t flags) {
    d3d::SurfaceDesc desc;
    d3d::HRESULT hr = ResolveRect(surface, rect, &desc, &area_);
    if (d3d::Failed(hr)) return hr;
    layout_ = LayoutOf(desc.format);
    hr = surface->LockRect(&locked_, &area_, flags);
    if (d3d::Succeeded(hr)) surface_ = surface;
    return hr;
  }
  d3d::HRESULT Unlock() {
    d3d::Surface* surface = surface_;
    surface_ = nullptr;
    return surface->UnlockRect();
  }
  ~LockedArea() {
    if (surface_) surface_->UnlockRect();
  }

  int width() const { return area_.Width(); }
  int height() const { return area_.Height(); }
  const PixelLayout& layout() const { return layout_; }
  std::uint8_t* Pixel(int x, int y) const {
    return static_cast<std::uint8_t*>(locked_.bits) + static_cast<std::ptrdiff_t>(y) * locked_.pitch +
           static_cast<std::ptrdiff_t>(x) * layout_.bytes;
  }

 private:
  d3d::Surface* surface_ = nullptr;
  d3d::Rect area_;
  PixelLayout layout_;
  d3d::LockedRect locked_;
};

}  // namespace

d3d::HRESULT ReadSurfacePixels(d3d::Surface* surface, const d3d::Rect* rect, platform::Bitmap* out) {
  LockedArea area;
  const d3d::HRESULT hr = area.Lock(surface, rect, d3d::D3DLOCK_READONLY);
  if (d3d::Failed(hr)) return hr;
  out->Resize(area.width(), area.height());
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) out->At(x, y) = ReadPixel(area.layout(), area.Pixel(x, y));
  return area.Unlock();
}

d3d::HRESULT WriteSurfacePixels(d3d::Surface* surface, const d3d::Rect* rect, const platform::Bitmap& pixels) {
  LockedArea area;
  const d3d::HRESULT hr = area.Lock(surface, rect, 0);
  if (d3d::Failed(hr)) return hr;
  if (area.width() != pixels.width || area.height() != pixels.height) return d3d::D3DERR_INVALIDCALL;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) WritePixel(area.layout(), area.Pixel(x, y), pixels.At(x, y));
  return area.Unlock();
}

}  // namespace d3dx
