// What the one adapter of this module reports: its capabilities, the
// display mode and the texture memory. Needs the GL context to be current.
#pragma once

#include <cstdint>

#include "d3d/d3d_types.h"

namespace d3d9_gl {

// Used when the driver tells nothing of its memory (llvmpipe, most Mesa
// drivers through EGL).
constexpr std::uint32_t kDefaultTextureMemoryMb = 256;

d3d::Caps AdapterCaps();

// X8R8G8B8 at the size in TOLVEX3D_DISPLAY_SIZE ("WxH"), 1920 x 1080 when
// it is unset or malformed; 60 Hz.
d3d::DisplayMode AdapterDisplayMode();

// The free video memory the driver reports (GL_NVX_gpu_memory_info,
// GL_ATI_meminfo), else kDefaultTextureMemoryMb; in bytes rounded to the
// nearest MB.
std::uint32_t AvailableTextureMemory();

}  // namespace d3d9_gl
