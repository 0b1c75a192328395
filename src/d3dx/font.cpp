#include "d3dx/font.h"

#include <memory>
#include <utility>

#include "d3d/d3d_ref.h"
#include "d3d/ref_counted.h"
#include "platform/device_context.h"
#include "platform/font.h"

namespace d3dx {

namespace {

class PlatformTextFont final : public d3d::RefCounted<Font> {
 public:
  PlatformTextFont(d3d::Device* device, std::shared_ptr<const platform::Font> face)
      : device_(d3d::Retain(device)), face_(std::move(face)), measureContext_(measureBitmap_) {
    measureContext_.SelectFont(face_);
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
    d3d::HDC dc = nullptr;
    if (d3d::Failed(backBuffer->GetDC(&dc)) || !dc) return 0;
    std::shared_ptr<const platform::Font> previous = dc->SelectFont(face_);
    dc->SetTextColor(platform::ColorRefFromPixel(colour));
    dc->SetBkMode(platform::TRANSPARENT);
    // DrawText only changes the rectangle when measuring; a copy keeps the
    // caller's rectangle as given in any case.
    d3d::Rect area = *rect;
    const int height = dc->DrawText(text, count, &area, format);
    dc->SelectFont(std::move(previous));
    backBuffer->ReleaseDC(dc);
    return height;
  }

  d3d::HRESULT OnLostDevice() override { return d3d::S_OK; }
  d3d::HRESULT OnResetDevice() override { return d3d::S_OK; }

 private:
  d3d::Ref<d3d::Device> device_;
  std::shared_ptr<const platform::Font> face_;
  platform::Bitmap measureBitmap_{1, 1};
  platform::DeviceContext measureContext_;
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
