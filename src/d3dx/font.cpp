#include "d3dx/font.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "d3d/d3d_ref.h"
#include "d3d/ref_counted.h"
#include "platform/device_context.h"
#include "platform/font.h"

namespace d3dx {

namespace {

d3d::Rect Intersect(const d3d::Rect& a, const d3d::Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

void CopyRows(const std::uint8_t* from, std::int32_t fromPitch, std::uint8_t* to, std::int32_t toPitch, int width,
              int rows) {
  for (int y = 0; y < rows; ++y)
    std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toPitch, from + static_cast<std::ptrdiff_t>(y) * fromPitch,
                static_cast<std::size_t>(width) * 4);
}

class PlatformTextFont final : public d3d::RefCounted<Font> {
 public:
  PlatformTextFont(d3d::Device* device, std::shared_ptr<const platform::Font> face)
      : device_(d3d::Retain(device)),
        face_(std::move(face)),
        measureContext_(measureBitmap_),
        textContext_(textPixels_) {
    measureContext_.SelectFont(face_);
    textContext_.SelectFont(face_);
    textContext_.SetBkMode(platform::TRANSPARENT);
  }

  int DrawTextA(void* sprite, const char* text, int count, d3d::Rect* rect, std::uint32_t format,
                d3d::Color colour) override {
    if (sprite || !text) return 0;
    d3d::Rect origin;
    if (!rect) {
      rect = &origin;
      format |= platform::DT_NOCLIP;
    }
    // Measuring needs no back buffer, so it works while the device is lost.
    if (format & platform::DT_CALCRECT) return measureContext_.DrawText(text, count, rect, format);

    d3d::Ref<d3d::Surface> backBuffer;
    if (d3d::Failed(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, backBuffer.Receive())) || !backBuffer)
      return 0;
    d3d::SurfaceDesc desc;
    if (d3d::Failed(backBuffer->GetDesc(&desc)) || d3d::BytesPerPixel(desc.format) != 4) return 0;
    // Only the pixels the text may touch travel between the back buffer
    // and the context: the whole buffer would be read and written back for
    // every text of every frame.
    const d3d::Rect whole{0, 0, static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
    const d3d::Rect area = (format & platform::DT_NOCLIP) ? whole : Intersect(*rect, whole);
    if (area.right <= area.left || area.bottom <= area.top) {
      d3d::Rect measured = *rect;
      return measureContext_.DrawText(text, count, &measured, format | platform::DT_CALCRECT);
    }
    d3d::LockedRect locked;
    if (d3d::Failed(backBuffer->LockRect(&locked, &area, 0))) return 0;
    // Every pixel of the area is copied in.
    textPixels_.Reshape(area.Width(), area.Height());
    CopyRows(static_cast<const std::uint8_t*>(locked.bits), locked.pitch,
             reinterpret_cast<std::uint8_t*>(textPixels_.pixels.data()), area.Width() * 4, area.Width(),
             area.Height());
    textContext_.SetTextColor(platform::ColorRefFromPixel(colour));
    // In the context's own coordinates; DrawText changes its rectangle only
    // when measuring, and the caller's stays as given in any case.
    d3d::Rect shifted{rect->left - area.left, rect->top - area.top, rect->right - area.left, rect->bottom - area.top};
    const int height = textContext_.DrawText(text, count, &shifted, format);
    CopyRows(reinterpret_cast<const std::uint8_t*>(textPixels_.pixels.data()), area.Width() * 4,
             static_cast<std::uint8_t*>(locked.bits), locked.pitch, area.Width(), area.Height());
    backBuffer->UnlockRect();
    return height;
  }

  d3d::HRESULT OnLostDevice() override { return d3d::S_OK; }
  d3d::HRESULT OnResetDevice() override { return d3d::S_OK; }

 private:
  d3d::Ref<d3d::Device> device_;
  std::shared_ptr<const platform::Font> face_;
  platform::Bitmap measureBitmap_{1, 1};
  platform::DeviceContext measureContext_;
  // The pixels under a text and the context that draws it, kept between
  // texts so that a frame's texts allocate nothing.
  platform::Bitmap textPixels_;
  platform::DeviceContext textContext_;
};

}  // namespace

d3d::HRESULT CreateFont(d3d::Device* device, int height, std::uint32_t /*width*/, std::uint32_t weight,
                        std::uint32_t /*mipLevels*/, d3d::BOOL italic, std::uint32_t /*charSet*/,
                        std::uint32_t /*outputPrecision*/, std::uint32_t /*quality*/, std::uint32_t /*pitchAndFamily*/,
                        const char* faceName, Font** font) {
  if (!device || !font) return d3d::D3DERR_INVALIDCALL;
  *font = nullptr;
  platform::LogFont wanted;
  wanted.height = height;
  wanted.weight = weight == 0 ? platform::FW_NORMAL : static_cast<int>(weight);
  wanted.italic = italic != 0;
  if (faceName && *faceName) wanted.face = faceName;
  std::shared_ptr<const platform::Font> face = platform::Font::Create(wanted);
  if (!face) return d3d::E_FAIL;
  *font = new PlatformTextFont(device, std::move(face));
  return d3d::S_OK;
}

}  // namespace d3dx
