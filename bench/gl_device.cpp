#include "bench/gl_device.h"

#include <stdexcept>

#include "platform/module_loader.h"

namespace bench {

d3d::Ref<d3d::Device> CreateGlDevice(std::uint32_t width, std::uint32_t height) {
  // Loaded once and kept: the module owns the process's GL context.
  static const d3d::Direct3DCreate9Function create = [] {
    platform::SharedObjectLoader loader;
    platform::ModuleHandle module = loader.Load("D3D9.DLL");
    return module ? reinterpret_cast<d3d::Direct3DCreate9Function>(
                        loader.GetProcAddress(module, d3d::kDirect3DCreate9Export))
                  : nullptr;
  }();
  if (!create) throw std::runtime_error("the OpenGL graphics module cannot be loaded");
  const d3d::Ref<d3d::Direct3D> direct3d(create(d3d::D3D_SDK_VERSION));
  if (!direct3d) throw std::runtime_error("the graphics module has no Direct3D object");
  d3d::PresentParameters p;
  p.backBufferWidth = width;
  p.backBufferHeight = height;
  p.backBufferFormat = d3d::D3DFMT_X8R8G8B8;
  p.swapEffect = d3d::D3DSWAPEFFECT_DISCARD;
  p.windowed = 1;
  p.enableAutoDepthStencil = 1;
  p.autoDepthStencilFormat = d3d::D3DFMT_D16;
  d3d::Ref<d3d::Device> device;
  if (d3d::Failed(direct3d->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, 0,
                                         d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, device.Receive())))
    throw std::runtime_error("the graphics module cannot make a device");
  return device;
}

}  // namespace bench
