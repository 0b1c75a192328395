#include "support/memory_surface.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace testing_support {

MemorySurface::MemorySurface(std::uint32_t width, std::uint32_t height, d3d::Format format, std::uint32_t pitchPadding)
    : bytesPerPixel_(d3d::BytesPerPixel(format)), pitch_(width * d3d::BytesPerPixel(format) + pitchPadding) {
  assert(bytesPerPixel_ != 0 && "a colour format");
  desc_.format = format;
  desc_.pool = d3d::D3DPOOL_SYSTEMMEM;
  desc_.width = width;
  desc_.height = height;
  bytes_.assign(static_cast<std::size_t>(pitch_) * height, 0);
}

d3d::Ref<MemorySurface> MemorySurface::Create(std::uint32_t width, std::uint32_t height, d3d::Format format,
                                              std::uint32_t pitchPadding) {
  return d3d::Ref<MemorySurface>(new MemorySurface(width, height, format, pitchPadding));
}

d3d::HRESULT MemorySurface::GetDesc(d3d::SurfaceDesc* desc) {
  *desc = desc_;
  return d3d::S_OK;
}

d3d::HRESULT MemorySurface::LockRect(d3d::LockedRect* locked, const d3d::Rect* rect, std::uint32_t flags) {
  if (d3d::Failed(failNextLock_) && locksBeforeFailure_-- == 0) return std::exchange(failNextLock_, d3d::S_OK);
  if (locked_ || dc_) return d3d::D3DERR_INVALIDCALL;
  const d3d::Rect area =
      rect ? *rect : d3d::Rect{0, 0, static_cast<std::int32_t>(desc_.width), static_cast<std::int32_t>(desc_.height)};
  if (area.left < 0 || area.top < 0 || area.right > static_cast<std::int64_t>(desc_.width) ||
      area.bottom > static_cast<std::int64_t>(desc_.height) || area.left > area.right || area.top > area.bottom)
    return d3d::D3DERR_INVALIDCALL;
  locked->pitch = static_cast<std::int32_t>(pitch_);
  locked->bits = At(area.left, area.top);
  locked_ = true;
  lastLockFlags_ = flags;
  lockedAreas_.push_back(area);
  return d3d::S_OK;
}

d3d::HRESULT MemorySurface::UnlockRect() {
  if (!locked_) return d3d::D3DERR_INVALIDCALL;
  locked_ = false;
  return d3d::S_OK;
}

d3d::HRESULT MemorySurface::GetDC(d3d::HDC* dc) {
  if (desc_.format != d3d::D3DFMT_A8R8G8B8 && desc_.format != d3d::D3DFMT_X8R8G8B8) return d3d::D3DERR_INVALIDCALL;
  if (locked_ || dc_) return d3d::D3DERR_INVALIDCALL;
  const int width = static_cast<int>(desc_.width);
  const int height = static_cast<int>(desc_.height);
  // The bitmap is kept between contexts: a tile surface hands out one per
  // chunk.
  if (dcBitmap_.width != width || dcBitmap_.height != height) dcBitmap_.Resize(width, height);
  // The formats are 4 bytes of 0xAARRGGBB, little-endian as the bitmap's.
  for (int y = 0; y < height; ++y) std::memcpy(&dcBitmap_.At(0, y), At(0, y), static_cast<std::size_t>(width) * 4);
  dc_ = std::make_unique<platform::DeviceContext>(dcBitmap_);
  *dc = dc_.get();
  return d3d::S_OK;
}

d3d::HRESULT MemorySurface::ReleaseDC(d3d::HDC dc) {
  if (!dc_ || dc != dc_.get()) return d3d::D3DERR_INVALIDCALL;
  for (int y = 0; y < dcBitmap_.height; ++y)
    std::memcpy(At(0, y), &dcBitmap_.At(0, y), static_cast<std::size_t>(dcBitmap_.width) * 4);
  dc_.reset();
  return d3d::S_OK;
}

std::uint32_t MemorySurface::Raw(int x, int y) const {
  std::uint32_t value = 0;
  const std::uint8_t* p = At(x, y);
  for (std::uint32_t i = 0; i < bytesPerPixel_; ++i) value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return value;
}

void MemorySurface::SetRaw(int x, int y, std::uint32_t value) {
  std::uint8_t* p = At(x, y);
  for (std::uint32_t i = 0; i < bytesPerPixel_; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void MemorySurface::FillRaw(std::uint32_t value) {
  for (std::uint32_t y = 0; y < desc_.height; ++y)
    for (std::uint32_t x = 0; x < desc_.width; ++x) SetRaw(static_cast<int>(x), static_cast<int>(y), value);
}

namespace {

class MemoryDirect3D final : public d3d::RefCounted<d3d::Direct3D> {
 public:
  explicit MemoryDirect3D(std::shared_ptr<MemoryDevice::State> state) : state_(std::move(state)) {}

  std::uint32_t GetAdapterCount() override { return 1; }
  d3d::HRESULT GetDeviceCaps(std::uint32_t, d3d::DeviceType, d3d::Caps* caps) override {
    *caps = state_->config.caps;
    return state_->config.capsResult;
  }
  d3d::HRESULT GetAdapterDisplayMode(std::uint32_t, d3d::DisplayMode* mode) override {
    *mode = d3d::DisplayMode{1920, 1080, 60, state_->config.displayFormat};
    return d3d::S_OK;
  }
  d3d::HRESULT CheckDeviceFormat(std::uint32_t, d3d::DeviceType, d3d::Format adapterFormat, std::uint32_t,
                                 d3d::ResourceType resourceType, d3d::Format checkFormat) override {
    state_->formatChecks.push_back(FormatCheck{adapterFormat, resourceType, checkFormat});
    if (resourceType != d3d::D3DRTYPE_TEXTURE || state_->config.textureFormats.count(checkFormat) != 0)
      return d3d::S_OK;
    return d3d::D3DERR_NOTAVAILABLE;
  }
  d3d::HRESULT CreateDevice(std::uint32_t, d3d::DeviceType, d3d::HWND, std::uint32_t, d3d::PresentParameters*,
                            d3d::Device** device) override {
    *device = nullptr;
    return d3d::D3DERR_NOTAVAILABLE;
  }

 private:
  ~MemoryDirect3D() override = default;

  std::shared_ptr<MemoryDevice::State> state_;
};

}  // namespace

MemoryDevice::MemoryDevice(MemoryDeviceConfig config)
    : state_(std::make_shared<State>(State{std::move(config), {}})),
      backBuffer_(MemorySurface::Create(state_->config.backBufferWidth, state_->config.backBufferHeight,
                                        d3d::D3DFMT_X8R8G8B8)) {}

d3d::Ref<MemoryDevice> MemoryDevice::Create(MemoryDeviceConfig config) {
  return d3d::Ref<MemoryDevice>(new MemoryDevice(std::move(config)));
}

d3d::HRESULT MemoryDevice::GetDirect3D(d3d::Direct3D** direct3d) {
  *direct3d = new MemoryDirect3D(state_);
  return d3d::S_OK;
}

d3d::HRESULT MemoryDevice::GetDeviceCaps(d3d::Caps* caps) {
  *caps = state_->config.caps;
  return state_->config.capsResult;
}

d3d::HRESULT MemoryDevice::GetDisplayMode(std::uint32_t, d3d::DisplayMode* mode) {
  *mode = d3d::DisplayMode{1920, 1080, 60, state_->config.displayFormat};
  return d3d::S_OK;
}

d3d::HRESULT MemoryDevice::GetBackBuffer(std::uint32_t, std::uint32_t index, d3d::BackBufferType,
                                         d3d::Surface** surface) {
  if (index != 0) return d3d::D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *surface = backBuffer_.get();
  return d3d::S_OK;
}

}  // namespace testing_support
