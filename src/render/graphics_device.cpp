#include "render/graphics_device.h"

namespace render {

namespace {
constexpr const char* kGraphicsModuleName = "D3D9.DLL";
}

GraphicsDevice::GraphicsDevice(platform::ModuleLoader& modules) : modules_(modules) {}

GraphicsDevice::~GraphicsDevice() { Release(); }

bool GraphicsDevice::CreateDirect3D() {
  if (Direct3D) return true;
  // No exception may leave here: the caller turns false into result 1.
  try {
    if (Direct3DModule == nullptr) {
      Direct3DModule = modules_.Load(kGraphicsModuleName);
      if (Direct3DModule == nullptr) return false;
    }
    auto create = reinterpret_cast<d3d::Direct3DCreate9Function>(
        modules_.GetProcAddress(Direct3DModule, d3d::kDirect3DCreate9Export));
    if (create) Direct3D = d3d::Ref<d3d::Direct3D>(create(d3d::D3D_SDK_VERSION));
    return static_cast<bool>(Direct3D);
  } catch (...) {
    return false;
  }
}

d3d::HRESULT GraphicsDevice::QueryAdapterCaps() {
  return Direct3D->GetDeviceCaps(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, &DeviceCaps);
}

d3d::HRESULT GraphicsDevice::QueryDisplayMode(d3d::DisplayMode* mode) {
  return Direct3D->GetAdapterDisplayMode(d3d::D3DADAPTER_DEFAULT, mode);
}

void GraphicsDevice::Release() {
  TileSurface.Reset();
  Device.Reset();
  Direct3D.Reset();
  if (Direct3DModule) {
    modules_.Unload(Direct3DModule);
    Direct3DModule = nullptr;
  }
}

}  // namespace render
