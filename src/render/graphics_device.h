// The control's graphics objects: the run-time loaded graphics module, the
// Direct3D object, the device and what is created with it, and the
// capabilities that steer device creation and the chunk geometry.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"
#include "platform/module_loader.h"

namespace render {

class GraphicsDevice {
 public:
  explicit GraphicsDevice(platform::ModuleLoader& modules);
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // Loads "D3D9.DLL" when not loaded yet and creates the Direct3D object
  // through its Direct3DCreate9 export. True when the object exists
  // afterwards; the module stays loaded either way until Release.
  bool CreateDirect3D();

  // Capabilities of adapter 0's HAL device into DeviceCaps.
  d3d::HRESULT QueryAdapterCaps();
  d3d::HRESULT QueryDisplayMode(d3d::DisplayMode* mode);

  // Releases the device-bound objects, the device and the Direct3D object,
  // then unloads the module.
  void Release();

  d3d::Direct3D* direct3D() const { return Direct3D.get(); }
  d3d::Device* device() const { return Device.get(); }

  platform::ModuleHandle Direct3DModule = nullptr;
  d3d::Ref<d3d::Direct3D> Direct3D;
  d3d::Ref<d3d::Device> Device;
  d3d::Ref<d3d::Surface> TileSurface;
  d3d::Caps DeviceCaps;
  bool DeviceRecreateRequested = false;
  std::int32_t UseDepthBuffer = 0;

 private:
  platform::ModuleLoader& modules_;
};

}  // namespace render
