/*
 * Moves pixels between surfaces and bitmaps, or straight between two surfaces, under a lock. Each
 * transfer locks through LockedArea, which first has ResolveRect check the rectangle, then picks
 * one row function by format and runs it down the rows. The unlock's result is part of the answer,
 * so a transfer can fail after its pixels have been moved.
 */
#include "d3dx/surface_pixels.h"

#include <cstddef>
#include <cstdint>

#include "d3dx/pixel_format.h"
#include "d3dx/pixel_rows.h"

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
  // The format comes last, so a bad rectangle is D3DERR_INVALIDCALL whatever the format. Passing
  // here is also what lets the transfers call their row functions without a null check.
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
    format_ = desc.format;
    hr = surface->LockRect(&locked_, &area_, flags);
    // Set only after a successful lock, so the destructor never unlocks what was not locked.
    if (d3d::Succeeded(hr)) surface_ = surface;
    return hr;
  }
  // Needs a lock that is still held. surface_ is cleared first, so the destructor does not unlock
  // a second time even when UnlockRect fails.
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
  d3d::Format format() const { return format_; }
  std::uint8_t* Row(int y) const {
    return static_cast<std::uint8_t*>(locked_.bits) + static_cast<std::ptrdiff_t>(y) * locked_.pitch;
  }

 private:
  d3d::Surface* surface_ = nullptr;
  d3d::Rect area_;
  d3d::Format format_ = d3d::D3DFMT_UNKNOWN;
  d3d::LockedRect locked_;
};

}  // namespace

d3d::HRESULT ReadSurfacePixels(d3d::Surface* surface, const d3d::Rect* rect, platform::Bitmap* out) {
  LockedArea area;
  const d3d::HRESULT hr = area.Lock(surface, rect, d3d::D3DLOCK_READONLY);
  if (d3d::Failed(hr)) return hr;
  // Reshaped only once the lock is held: a failed lock leaves out as it was.
  out->Reshape(area.width(), area.height());
  const RowRead read = RowReadFor(area.format());
  for (int y = 0; y < area.height(); ++y) read(area.Row(y), &out->At(0, y), area.width());
  return area.Unlock();
}

d3d::HRESULT CopySurfacePixels(d3d::Surface* dest, const d3d::Rect* destRect, d3d::Surface* src,
                               const d3d::Rect* srcRect, bool* destBusy) {
  *destBusy = false;
  LockedArea from, to;
  d3d::HRESULT hr = from.Lock(src, srcRect, d3d::D3DLOCK_READONLY);
  if (d3d::Failed(hr)) return hr;
  hr = to.Lock(dest, destRect, 0);
  // A destination rectangle refused by ResolveRect can give the same code, so destBusy points to a
  // busy surface only if the caller has checked the rectangle before, as LoadSurfaceFromSurface
  // does.
  if (d3d::Failed(hr)) {
    *destBusy = hr == d3d::D3DERR_INVALIDCALL;
    return hr;
  }
  if (from.width() != to.width() || from.height() != to.height()) return d3d::D3DERR_INVALIDCALL;
  const RowConversion convert = RowConversionFor(from.format(), to.format());
  for (int y = 0; y < to.height(); ++y) convert(from.Row(y), to.Row(y), to.width());
  // Both are unlocked before either result is looked at; the destination's failure takes
  // precedence.
  hr = to.Unlock();
  const d3d::HRESULT unlocked = from.Unlock();
  return d3d::Failed(hr) ? hr : unlocked;
}

d3d::HRESULT WriteSurfacePixels(d3d::Surface* surface, const d3d::Rect* rect, const platform::Bitmap& pixels) {
  LockedArea area;
  const d3d::HRESULT hr = area.Lock(surface, rect, 0);
  if (d3d::Failed(hr)) return hr;
  // Checked before the loop, which would run past the end of pixels for a taller rectangle.
  if (area.width() != pixels.width || area.height() != pixels.height) return d3d::D3DERR_INVALIDCALL;
  const RowWrite write = RowWriteFor(area.format());
  for (int y = 0; y < area.height(); ++y)
    write(pixels.pixels.data() + static_cast<std::ptrdiff_t>(y) * pixels.width, area.Row(y), area.width());
  return area.Unlock();
}

}  // namespace d3dx
