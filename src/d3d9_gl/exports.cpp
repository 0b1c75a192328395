// The module's one export, looked up by name by whoever loads "D3D9.DLL".
#include <new>

#include "d3d/d3d.h"
#include "d3d9_gl/direct3d.h"
#include "d3d9_gl/egl_context.h"

extern "C" __attribute__((visibility("default"))) d3d::Direct3D* Direct3DCreate9(std::uint32_t sdkVersion) {
  if (sdkVersion != d3d::D3D_SDK_VERSION) return nullptr;
  // Without a GL context there is no adapter: fail here, where the caller
  // expects it, rather than at the first device.
  if (!d3d9_gl::EglContext::Acquire()) return nullptr;
  return new (std::nothrow) d3d9_gl::GlDirect3D(d3d9_gl::FaultPlan::FromEnvironment());
}
