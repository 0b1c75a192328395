/*
 * Gets the module's creation function through the platform's loader, makes a Direct3D object with
 * it and asks that for a hardware device, throwing at whichever step fails.
 */
#include "bench/gl_device.h"

#include <stdexcept>

#include "platform/module_loader.h"
#include "support/windowed_parameters.h"

namespace bench {

d3d::Ref<d3d::Device> CreateGlDevice(std::uint32_t width, std::uint32_t height) {
  // Loaded once and kept: the module owns the process's GL context.
  static const d3d::Direct3DCreate9Function create = [] {
    platform::SharedObjectLoader loader;
    platform::ModuleHandle module = loader.Load("D3D9.DLL");
    // A failed load yields null, and the static keeps that too, so later calls throw without
    // trying again.
    return module ? reinterpret_cast<d3d::Direct3DCreate9Function>(
                        loader.GetProcAddress(module, d3d::kDirect3DCreate9Export))
                  : nullptr;
  }();
  if (!create) throw std::runtime_error("the OpenGL graphics module cannot be loaded");
  const d3d::Ref<d3d::Direct3D> direct3d(create(d3d::D3D_SDK_VERSION));
  if (!direct3d) throw std::runtime_error("the graphics module has no Direct3D object");
  d3d::PresentParameters p = testing_support::WindowedParameters(width, height, true);
  d3d::Ref<d3d::Device> device;
  // The 0 stands where a window handle would go, as the device has none.
  if (d3d::Failed(direct3d->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, 0,
                                         d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, device.Receive())))
    throw std::runtime_error("the graphics module cannot make a device");
  return device;
}

}  // namespace bench
