// The control's graphics objects: the run-time loaded graphics module, the
// Direct3D object, the device and the tile surface made with it, the
// capabilities that steer device creation and the chunk geometry, and the
// texture memory budget.
//
// The device is never reset in place: every recovery releases it and what
// was made on it and creates a new one, falling back from hardware to mixed
// to software vertex processing and finally dropping the depth buffer.
//
// Single-threaded: everything runs on the control's window thread.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"
#include "platform/module_loader.h"
#include "process_state/module_state.h"
#include "render/device_dependents.h"
#include "settings/display_settings.h"

namespace render {

class GraphicsDevice {
 public:
  // All references must outlive the object. focusWindow is the window the
  // device presents to; clientRect sizes the back buffer; module holds the
  // error text, the last result and the print request.
  GraphicsDevice(platform::ModuleLoader& modules, const settings::DisplaySettings& display,
                 process_state::ModuleState& module, DeviceDependents& dependents, platform::HWND focusWindow,
                 const platform::Rect& clientRect);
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

  // Releases the device and everything made on it and creates a new one of
  // the client size (the print size while a print is pending). Needs the
  // Direct3D object. Every Direct3D result goes to LastResult. S_OK on
  // success, with LastErrorText emptied; E_FAIL after the failure was shown
  // through DeviceDependents::ShowError. A pending print whose size no
  // device can have is given up instead (PrintResult the creation's code,
  // LastErrorText saying so) and the device is made at the client size.
  d3d::HRESULT RecreateDevice();

  // The device check that opens every frame: recreates the device when
  // asked for or missing, and when a lost device can be reset. False when
  // the frame must end: the device is lost, or a re-creation failed.
  bool CheckDevice();

  // Releases the tile surface, the information font, the device and the
  // Direct3D object, in that order, then unloads the module.
  void Release();

  d3d::Direct3D* direct3D() const { return Direct3D.get(); }
  d3d::Device* device() const { return Device.get(); }
  // Devices created so far, the failed attempts not counted: one more for
  // every recovery.
  std::int64_t devicesCreated() const { return devicesCreated_; }

  // The state the frame and the control read keeps its documented names;
  // what only the device uses ends in an underscore.
  platform::ModuleHandle Direct3DModule = nullptr;
  d3d::Ref<d3d::Direct3D> Direct3D;
  d3d::Ref<d3d::Device> Device;
  d3d::Ref<d3d::Surface> TileSurface;
  d3d::Caps DeviceCaps;
  bool DeviceRecreateRequested = false;
  std::int32_t UseDepthBuffer = 0;
  double TextureMemoryBudget = 0.0;  // bytes

 private:
  // The behaviour flags to try first, with the depth buffer as the
  // settings ask.
  std::uint32_t FirstAttempt();
  // The next behaviour flags after a failed creation, or 0 to give up;
  // dropping the depth buffer restarts from hardware processing.
  std::uint32_t NextAttempt(std::uint32_t flags);
  void ReleaseOwnObjects();

  platform::ModuleLoader& modules_;
  const settings::DisplaySettings& display_;
  process_state::ModuleState& module_;
  DeviceDependents& dependents_;
  platform::HWND focusWindow_;
  const platform::Rect& clientRect_;
  std::int64_t devicesCreated_ = 0;
};

}  // namespace render
