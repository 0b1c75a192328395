// A device of the OpenGL graphics module, loaded as the control loads it
// ("D3D9.DLL" through the platform's module loader), with no window: for
// benchmarks of what the control builds on it.
#pragma once

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"

namespace bench {

// A width x height X8R8G8B8 back buffer with a D16 depth buffer. Throws
// std::runtime_error when the module or a device cannot be had.
d3d::Ref<d3d::Device> CreateGlDevice(std::uint32_t width, std::uint32_t height);

}  // namespace bench
