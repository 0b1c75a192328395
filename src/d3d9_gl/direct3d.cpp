/*
 * Answers capability, display mode and format queries for a single adapter, and turns a device
 * request into a GlDevice. The queries keep no state of their own. CreateDevice checks its
 * arguments, applies the fault plan, fills in the defaults of the presentation parameters, checks
 * them against the adapter's limits and only then builds the device. Its two counters last as long
 * as the Direct3D object, so what the fault plan does to one call depends on the calls before it.
 */
#include "d3d9_gl/direct3d.h"

#include <new>

#include "d3d9_gl/adapter_info.h"
#include "d3d9_gl/device.h"
#include "d3d9_gl/egl_context.h"
#include "d3d9_gl/format_conversion.h"
#include "platform/window_system.h"

namespace d3d9_gl {

namespace {

// Masks out the other behaviour flags, so that they affect neither the test for exactly one
// processing mode nor the lookup among the refused values.
constexpr std::uint32_t kVertexProcessingFlags = d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                 d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                 d3d::D3DCREATE_MIXED_VERTEXPROCESSING;

// v & (v - 1) clears the lowest set bit, so a single bit leaves zero: 64 & 63 is 0 and passes,
// while 96 (32 and 64 together) & 95 leaves 64 and fails. Zero needs its own test, as it would
// leave zero too.
bool ExactlyOneBit(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

bool IsBackBufferFormat(d3d::Format format) {
  return format == d3d::D3DFMT_X8R8G8B8 || format == d3d::D3DFMT_A8R8G8B8;
}

// Four bits a channel band every smooth picture (a sky-to-ground drape, a
// satellite scene) into visible steps. Eight cost a settled default view
// about 29 MB more and its frames about a tenth more time on a software
// renderer, which the picture is worth: a request for the four-bit formats
// is answered with X8R8G8B8, as on drivers without them, and the texture
// budget's four bytes a texel are then the real ones. A texture created
// with them explicitly still keeps its four bits.
bool OfferedForTextures(d3d::Format format) {
  return format != d3d::D3DFMT_X4R4G4B4 && format != d3d::D3DFMT_A4R4G4B4;
}

}  // namespace

d3d::HRESULT GlDirect3D::GetDeviceCaps(std::uint32_t adapter, d3d::DeviceType type, d3d::Caps* caps) {
  if (!caps || adapter != d3d::D3DADAPTER_DEFAULT) return d3d::D3DERR_INVALIDCALL;
  if (type != d3d::D3DDEVTYPE_HAL) return d3d::D3DERR_NOTAVAILABLE;
  // Acquire comes before AdapterCaps here and in CreateDevice; keep that order, so that a missing
  // context is reported as a failure and not as capabilities.
  if (!EglContext::Acquire()) return d3d::E_FAIL;
  *caps = AdapterCaps();
  return d3d::S_OK;
}

d3d::HRESULT GlDirect3D::GetAdapterDisplayMode(std::uint32_t adapter, d3d::DisplayMode* mode) {
  if (!mode || adapter != d3d::D3DADAPTER_DEFAULT) return d3d::D3DERR_INVALIDCALL;
  *mode = AdapterDisplayMode();
  return d3d::S_OK;
}

d3d::HRESULT GlDirect3D::CheckDeviceFormat(std::uint32_t adapter, d3d::DeviceType type, d3d::Format adapterFormat,
                                           std::uint32_t usage, d3d::ResourceType resourceType,
                                           d3d::Format checkFormat) {
  if (adapter != d3d::D3DADAPTER_DEFAULT) return d3d::D3DERR_INVALIDCALL;
  if (type != d3d::D3DDEVTYPE_HAL || adapterFormat != AdapterDisplayMode().format) return d3d::D3DERR_NOTAVAILABLE;
  // Usage is judged before the general colour test, depth first: a request naming both
  // depth-stencil and render target is answered as depth alone. Both usages are granted for plain
  // surfaces only, so a texture with either is refused.
  if (usage & d3d::D3DUSAGE_DEPTHSTENCIL) {
    return resourceType == d3d::D3DRTYPE_SURFACE && IsDepthFormat(checkFormat) ? d3d::S_OK
                                                                                : d3d::D3DERR_NOTAVAILABLE;
  }
  if (usage & d3d::D3DUSAGE_RENDERTARGET) {
    return resourceType == d3d::D3DRTYPE_SURFACE && IsBackBufferFormat(checkFormat) ? d3d::S_OK
                                                                                     : d3d::D3DERR_NOTAVAILABLE;
  }
  if (resourceType != d3d::D3DRTYPE_SURFACE && resourceType != d3d::D3DRTYPE_TEXTURE) return d3d::D3DERR_NOTAVAILABLE;
  // The four-bit formats are held back from textures only; for a surface the answer rests on
  // IsColourFormat alone.
  if (resourceType == d3d::D3DRTYPE_TEXTURE && !OfferedForTextures(checkFormat)) return d3d::D3DERR_NOTAVAILABLE;
  return IsColourFormat(checkFormat) ? d3d::S_OK : d3d::D3DERR_NOTAVAILABLE;
}

d3d::HRESULT GlDirect3D::CreateDevice(std::uint32_t adapter, d3d::DeviceType type, d3d::HWND focusWindow,
                                      std::uint32_t behaviourFlags, d3d::PresentParameters* parameters,
                                      d3d::Device** device) {
  // Cleared before the other checks, so every later failure leaves the caller with a null device.
  if (!device) return d3d::D3DERR_INVALIDCALL;
  *device = nullptr;
  if (!parameters || adapter != d3d::D3DADAPTER_DEFAULT || !ExactlyOneBit(behaviourFlags & kVertexProcessingFlags)) {
    return d3d::D3DERR_INVALIDCALL;
  }
  if (type != d3d::D3DDEVTYPE_HAL) return d3d::D3DERR_NOTAVAILABLE;
  // With failCreateCount 2, the calls that see 0 and 1 fail and the one that sees 2 goes on. Calls
  // rejected above are not counted, but those refused or failing below are.
  if (createCalls_++ < faults_.failCreateCount) return d3d::D3DERR_NOTAVAILABLE;
  if (faults_.refusedBehaviourFlags.count(behaviourFlags & kVertexProcessingFlags)) return d3d::D3DERR_NOTAVAILABLE;

  // Defaults are filled into a copy, which goes back to the caller only on success; a failed call
  // leaves the caller's parameters untouched.
  d3d::PresentParameters p = *parameters;
  // Only windowed, single-sampled presentation through one back buffer.
  if (!p.windowed || p.multiSampleType != 0 || p.backBufferCount > 1) return d3d::D3DERR_NOTAVAILABLE;
  if (p.enableAutoDepthStencil && !IsDepthFormat(p.autoDepthStencilFormat)) return d3d::D3DERR_INVALIDCALL;
  const d3d::HWND window = p.deviceWindow ? p.deviceWindow : focusWindow;
  // Each zero dimension is taken from the window's client area by itself: a request of 0 x 600 on
  // a client 800 wide gives 800 x 600. If the client area is empty as well, the call fails.
  if (p.backBufferWidth == 0 || p.backBufferHeight == 0) {
    platform::WindowSystem* windows = platform::WindowSystem::Owner(window);
    if (!windows) return d3d::D3DERR_INVALIDCALL;
    const d3d::Rect client = windows->ClientRect(window);
    if (p.backBufferWidth == 0) p.backBufferWidth = static_cast<std::uint32_t>(client.right - client.left);
    if (p.backBufferHeight == 0) p.backBufferHeight = static_cast<std::uint32_t>(client.bottom - client.top);
    if (p.backBufferWidth == 0 || p.backBufferHeight == 0) return d3d::D3DERR_INVALIDCALL;
  }
  // An unknown format takes that of the display mode and must still pass the back buffer check
  // that follows.
  if (p.backBufferFormat == d3d::D3DFMT_UNKNOWN) p.backBufferFormat = AdapterDisplayMode().format;
  if (!IsBackBufferFormat(p.backBufferFormat)) return d3d::D3DERR_NOTAVAILABLE;
  if (p.backBufferCount == 0) p.backBufferCount = 1;
  if (!EglContext::Acquire()) return d3d::D3DERR_NOTAVAILABLE;
  const d3d::Caps caps = AdapterCaps();
  if (p.backBufferWidth > caps.maxTextureWidth || p.backBufferHeight > caps.maxTextureHeight) {
    return d3d::D3DERR_NOTAVAILABLE;
  }

  DeviceLoss loss;
  // The loss settings go to this device only while the plan has losses left; otherwise loss keeps
  // its defaults.
  if (faults_.loseDevice && lossesUsed_ < faults_.devicesToLose) {
    loss = {true, faults_.presentsBeforeLoss, faults_.lostFrames};
  }
  GlDevice* created = nullptr;
  const d3d::HRESULT hr = GlDevice::Create(this, window, p, loss, &created);
  if (d3d::Failed(hr)) return hr;
  // Counted only once the device exists, so a failed creation does not use up a loss. With
  // devicesToLose 1, the first device created gets the loss and the second does not.
  if (loss.enabled) ++lossesUsed_;
  *parameters = p;
  *device = created;
  return d3d::S_OK;
}

}  // namespace d3d9_gl
