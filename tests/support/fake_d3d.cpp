#include "support/fake_d3d.h"

#include <cassert>

namespace testing_support {

namespace {

FakeGraphicsModule* gActive = nullptr;

class FakeDirect3D final : public d3d::Direct3D {
 public:
  FakeDirect3D(const FakeGraphicsConfig& config, FakeGraphicsLog& log) : config_(config), log_(log) {
    ++log_.liveObjects;
  }

  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  std::uint32_t GetAdapterCount() override { return 1; }

  d3d::HRESULT GetDeviceCaps(std::uint32_t, d3d::DeviceType type, d3d::Caps* caps) override {
    if (d3d::Failed(config_.capsResult)) return config_.capsResult;
    *caps = d3d::Caps{};
    caps->deviceType = type;
    caps->maxTextureWidth = caps->maxTextureHeight = config_.maxTextureSize;
    caps->vertexProcessingCaps = config_.vertexProcessingCaps;
    return d3d::S_OK;
  }

  d3d::HRESULT GetAdapterDisplayMode(std::uint32_t, d3d::DisplayMode* mode) override {
    if (d3d::Failed(config_.displayModeResult)) return config_.displayModeResult;
    *mode = d3d::DisplayMode{1920, 1080, 60, config_.displayFormat};
    return d3d::S_OK;
  }

  d3d::HRESULT CheckDeviceFormat(std::uint32_t, d3d::DeviceType, d3d::Format, std::uint32_t, d3d::ResourceType,
                                 d3d::Format) override {
    return d3d::S_OK;
  }

  d3d::HRESULT CreateDevice(std::uint32_t, d3d::DeviceType, d3d::HWND, std::uint32_t, d3d::PresentParameters*,
                            d3d::Device** device) override {
    *device = nullptr;
    return d3d::D3DERR_NOTAVAILABLE;
  }

 private:
  ~FakeDirect3D() override { --log_.liveObjects; }

  const FakeGraphicsConfig& config_;
  FakeGraphicsLog& log_;
  std::uint32_t refs_ = 1;
};

}  // namespace

FakeGraphicsModule::FakeGraphicsModule(platform::InProcessModules& modules, FakeGraphicsConfig config)
    : modules_(modules), config_(config) {
  assert(gActive == nullptr && "one fake graphics module at a time");
  gActive = this;
  std::map<std::string, void*> exports;
  if (config_.exportCreate) exports[d3d::kDirect3DCreate9Export] = reinterpret_cast<void*>(&FakeGraphicsModule::Create);
  modules_.Register("D3D9.DLL", exports);
}

FakeGraphicsModule::~FakeGraphicsModule() {
  modules_.Unregister("D3D9.DLL");
  gActive = nullptr;
}

d3d::Direct3D* FakeGraphicsModule::Create(std::uint32_t sdkVersion) {
  FakeGraphicsModule* self = gActive;
  self->log_.sdkVersions.push_back(sdkVersion);
  if (!self->config_.createSucceeds) return nullptr;
  return new FakeDirect3D(self->config_, self->log_);
}

}  // namespace testing_support
