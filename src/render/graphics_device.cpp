/*
 * Creates, checks and replaces the Direct3D objects. CreateDirect3D must succeed first, since the
 * queries and RecreateDevice use Direct3D without testing it. CheckDevice then makes the device at
 * the first frame and again after a loss or a request. RecreateDevice frees what hangs on the old
 * device, tries the combinations that FirstAttempt and NextAttempt supply, and sets up the
 * survivor. The print request in module_ is shared by the controls and changes the back buffer
 * size here.
 */
#include "render/graphics_device.h"

#include <string>

#include "platform/printable_text.h"
#include "render/texture_memory_budget.h"

namespace render {

namespace {

constexpr const char* kGraphicsModuleName = "D3D9.DLL";
constexpr const char* kNoAdapterModeText = "Unable to Get DirectX Adapter Mode";
constexpr const char* kNoDeviceCapsText = "Unable to get DirectX Device Caps (2)";
constexpr const char* kNoOffscreenText = "Unable to create DirectX offscreen buffer";
constexpr const char* kNoDeviceText = "Unable to create DirectX Device B=";
// Follows the display format number directly, without a separator.
constexpr const char* kNoDeviceAdvice =
    "This error can occur with older display drivers.\nTry updating your display drivers to the latest "
    "versions.\nYou can also try changing your display mode and restarting Tolvex Dizu.\nPlease select Tolvex "
    "Help... from the Help menu for more information.";

}  // namespace

GraphicsDevice::GraphicsDevice(platform::ModuleLoader& modules, const settings::DisplaySettings& display,
                               process_state::ModuleState& module, DeviceDependents& dependents,
                               platform::HWND focusWindow, const platform::Rect& clientRect)
    : modules_(modules),
      display_(display),
      module_(module),
      dependents_(dependents),
      focusWindow_(focusWindow),
      clientRect_(clientRect) {}

// The dependents may be gone by now, so only this object's own references
// are dropped.
GraphicsDevice::~GraphicsDevice() { ReleaseOwnObjects(); }

bool GraphicsDevice::CreateDirect3D() {
  if (Direct3D) return true;
  // No exception may leave here: the caller turns false into result 1.
  try {
    if (Direct3DModule == nullptr) {
      Direct3DModule = modules_.Load(kGraphicsModuleName);
      if (Direct3DModule == nullptr) return false;
    }
    // The export is looked up at run time, so a machine without the module or the export gets
    // false here instead of a program that cannot start.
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

std::uint32_t GraphicsDevice::FirstAttempt() {
  // Set afresh on each call, so a restart after a given-up print tries the depth buffer again even
  // if the attempts before had dropped it.
  UseDepthBuffer = display_.ForceNoZBuffer ? 0 : 1;
  // Mixed wins when both are forced.
  if (display_.ForceMixedVertexProcessing) return d3d::D3DCREATE_MIXED_VERTEXPROCESSING;
  if (display_.ForceSoftwareVertexProcessing) return d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  return DeviceCaps.vertexProcessingCaps != 0 ? d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING
                                              : d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

// From hardware with a depth buffer the order is hardware, mixed, software, then the same three
// without depth, then 0: six attempts. A start at software with depth still goes on to the three
// without. Dropping the depth buffer changes UseDepthBuffer, which the present parameters and the
// frame's clear both read.
std::uint32_t GraphicsDevice::NextAttempt(std::uint32_t flags) {
  switch (flags) {
    case d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING: return d3d::D3DCREATE_MIXED_VERTEXPROCESSING;
    case d3d::D3DCREATE_MIXED_VERTEXPROCESSING: return d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    default:
      if (!UseDepthBuffer) return 0;
      UseDepthBuffer = 0;
      return d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING;
  }
}

d3d::HRESULT GraphicsDevice::RecreateDevice() {
  dependents_.RecomputeChunkGeometry();
  // Chunks go before the device because Direct3D resources keep references to the device that made
  // them.
  dependents_.ClearChunks();

  d3d::DisplayMode mode;
  // Asked before the device is released; the format found here serves the back buffer, the tile
  // surface and the error text.
  module_.LastResult = QueryDisplayMode(&mode);
  if (d3d::Failed(module_.LastResult)) {
    dependents_.ShowError(kNoAdapterModeText);
    return d3d::E_FAIL;
  }

  TileSurface.Reset();
  dependents_.ReleaseInfoFont();
  Device.Reset();

  std::uint32_t flags = FirstAttempt();
  bool printGivenUp = false;
  for (;;) {
    // Built anew for each attempt: CreateDevice may write into the structure, and the size or the
    // depth setting can differ from the last pass.
    d3d::PresentParameters parameters{};
    if (module_.PrintPending) {
      parameters.backBufferWidth = static_cast<std::uint32_t>(module_.PrintWidth);
      parameters.backBufferHeight = static_cast<std::uint32_t>(module_.PrintHeight);
    } else {
      // In windowed mode Direct3D replaces a zero width or height with the window's own.
      parameters.backBufferWidth = static_cast<std::uint32_t>(clientRect_.right - clientRect_.left);
      parameters.backBufferHeight = static_cast<std::uint32_t>(clientRect_.bottom - clientRect_.top);
    }
    parameters.backBufferFormat = mode.format;
    parameters.swapEffect = d3d::D3DSWAPEFFECT_DISCARD;
    parameters.windowed = platform::kTrue;
    parameters.enableAutoDepthStencil = UseDepthBuffer;
    parameters.autoDepthStencilFormat = d3d::D3DFMT_D16;

    module_.LastResult = Direct3D->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, focusWindow_, flags,
                                                &parameters, Device.Receive());
    if (d3d::Succeeded(module_.LastResult) && Device) {
      ++devicesCreated_;
      break;
    }
    Device.Reset();
    const std::uint32_t next = NextAttempt(flags);
    if (next == 0 && module_.PrintPending) {
      // No device can have the print's size (a size past the adapter's
      // limits, a negative one): the print is given up, not the control,
      // which goes on at its window's size.
      module_.PrintPending = false;
      module_.PrintResult = module_.LastResult;
      printGivenUp = true;
      // Starts the whole sequence over at the client size. PrintPending is now false, so this
      // branch cannot be taken twice and the loop ends.
      flags = FirstAttempt();
      continue;
    }
    if (next == 0) {
      // The number after B= is the last attempt's flags. Software processing (32) on display
      // format 22 gives "B=32 F=22", with the advice right behind it.
      const std::string text = kNoDeviceText + std::to_string(flags) + " F=" +
                               std::to_string(static_cast<std::uint32_t>(mode.format)) + kNoDeviceAdvice;
      module_.LastErrorText = text;
      dependents_.ShowError(text);
      return d3d::E_FAIL;
    }
    flags = next;
  }

  // Replaces the adapter's capabilities with those of the device just made; the next FirstAttempt
  // and the chunk geometry read these.
  module_.LastResult = Device->GetDeviceCaps(&DeviceCaps);
  if (d3d::Failed(module_.LastResult)) {
    dependents_.ShowError(kNoDeviceCapsText);
    return d3d::E_FAIL;
  }

  module_.LastResult =
      Device->CreateOffscreenPlainSurface(dependents_.TileTextureWidth(), dependents_.TileTextureHeight(),
                                          mode.format, d3d::D3DPOOL_SYSTEMMEM, TileSurface.Receive());
  if (d3d::Failed(module_.LastResult)) {
    TileSurface.Reset();
    dependents_.ShowError(kNoOffscreenText);
    return d3d::E_FAIL;
  }

  // The text stays optional: a device without a font still draws terrain.
  dependents_.CreateInfoFont(*Device.get());

  module_.LastErrorText.clear();
  module_.LastResult = 0;
  // Written after the text was emptied above, so the news of the lost print survives the
  // successful creation.
  if (printGivenUp) {
    module_.LastErrorText = "Unable to save the view: no device can draw " +
                            platform::PrintableText(module_.PrintFileName) + " at " +
                            std::to_string(module_.PrintWidth) + " x " + std::to_string(module_.PrintHeight) +
                            " pixels";
  }

  Device->SetRenderState(d3d::D3DRS_COLORVERTEX, platform::kFalse);
  // Set even without a depth buffer, as the device has always been set up.
  Device->SetRenderState(d3d::D3DRS_ZENABLE, d3d::D3DZB_TRUE);

  // The qualifier is needed: inside the class the member of the same name hides the function.
  TextureMemoryBudget = render::TextureMemoryBudget(Device->GetAvailableTextureMem(), display_);
  dependents_.RecomputeChunkGeometry();

  // Reached only on full success; after a failure a request still stands and the next CheckDevice
  // tries again.
  DeviceRecreateRequested = false;
  return d3d::S_OK;
}

bool GraphicsDevice::CheckDevice() {
  if (DeviceRecreateRequested || !Device) {
    // After a failure ShowError has reset the control, so Device may be null and must not be
    // touched below.
    if (d3d::Failed(RecreateDevice())) return false;
  }
  const d3d::HRESULT level = Device->TestCooperativeLevel();
  // Lost: another application holds the display; ask again next frame.
  if (level == d3d::D3DERR_DEVICELOST) return false;
  if (level == d3d::D3DERR_DEVICENOTRESET) return d3d::Succeeded(RecreateDevice());
  return true;
}

// Unlike the destructor, this calls the dependents, so they must still exist; the font has to go
// before its device.
void GraphicsDevice::Release() {
  TileSurface.Reset();
  dependents_.ReleaseInfoFont();
  ReleaseOwnObjects();
}

void GraphicsDevice::ReleaseOwnObjects() {
  TileSurface.Reset();
  Device.Reset();
  Direct3D.Reset();
  if (Direct3DModule) {
    // Unloaded last, because the code that releases the objects above lives in this module.
    // Clearing the handle lets CreateDirect3D load it again.
    modules_.Unload(Direct3DModule);
    Direct3DModule = nullptr;
  }
}

}  // namespace render
