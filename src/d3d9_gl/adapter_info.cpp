#include "d3d9_gl/adapter_info.h"

#include <cstdio>
#include <cstdlib>

#include "d3d9_gl/egl_context.h"
#include "d3d9_gl/gl_api.h"

namespace d3d9_gl {

namespace {

constexpr GLenum kNvxCurrentAvailableVidmemKb = 0x9049;
constexpr GLenum kAtiTextureFreeMemory = 0x87FC;
constexpr std::uint32_t kMb = 1024 * 1024;

}  // namespace

d3d::Caps AdapterCaps() {
  d3d::Caps caps;
  caps.deviceType = d3d::D3DDEVTYPE_HAL;
  caps.adapterOrdinal = d3d::D3DADAPTER_DEFAULT;
  caps.devCaps = d3d::D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  // GL 3.3 textures have any size: no power-of-two or square rule.
  caps.textureCaps = 0;
  GLint maxSize = 0;
  GL_CHECK(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize));
  caps.maxTextureWidth = caps.maxTextureHeight = static_cast<std::uint32_t>(maxSize);
  caps.maxTextureAspectRatio = static_cast<std::uint32_t>(maxSize);
  caps.vertexProcessingCaps = d3d::D3DVTXPCAPS_DIRECTIONALLIGHTS | d3d::D3DVTXPCAPS_MATERIALSOURCE7;
  caps.maxActiveLights = 8;
  caps.maxPrimitiveCount = 0xFFFFFFu;
  caps.maxStreams = 1;
  return caps;
}

d3d::DisplayMode AdapterDisplayMode() {
  d3d::DisplayMode mode{1920, 1080, 60, d3d::D3DFMT_X8R8G8B8};
  if (const char* size = std::getenv("TOLVEX3D_DISPLAY_SIZE")) {
    unsigned w = 0, h = 0;
    char end = 0;
    if (std::sscanf(size, "%ux%u%c", &w, &h, &end) == 2 && w > 0 && h > 0 && w <= 65536 && h <= 65536) {
      mode.width = w;
      mode.height = h;
    }
  }
  return mode;
}

std::uint32_t AvailableTextureMemory() {
  const EglContext* context = EglContext::Acquire();
  double kb = kDefaultTextureMemoryMb * 1024.0;
  if (context) {
    // The process's one context keeps its extensions: looked up once, not
    // at every call (a parse of the whole list each).
    static const GLenum query = context->HasExtension("GL_NVX_gpu_memory_info") ? kNvxCurrentAvailableVidmemKb
                                : context->HasExtension("GL_ATI_meminfo")       ? kAtiTextureFreeMemory
                                                                                : 0;
    GLint reported[4] = {};
    if (query) GL_CHECK(glGetIntegerv(query, reported));
    if (reported[0] > 0) kb = reported[0];
  }
  // The result is a 32-bit byte count: 4095 MB at most.
  const double mb = kb / 1024.0 + 0.5;
  const auto whole = static_cast<std::uint32_t>(mb < 4095.0 ? mb : 4095.0);
  return whole * kMb;
}

}  // namespace d3d9_gl
