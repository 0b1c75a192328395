// The present parameters of a windowed device with an X8R8G8B8 back buffer,
// as the tests and benchmarks make them on the graphics module.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"

namespace testing_support {

inline d3d::PresentParameters WindowedParameters(std::uint32_t width, std::uint32_t height, bool depth) {
  d3d::PresentParameters p;
  p.backBufferWidth = width;
  p.backBufferHeight = height;
  p.backBufferFormat = d3d::D3DFMT_X8R8G8B8;
  p.swapEffect = d3d::D3DSWAPEFFECT_DISCARD;
  p.windowed = 1;
  p.enableAutoDepthStencil = depth ? 1 : 0;
  p.autoDepthStencilFormat = d3d::D3DFMT_D16;
  return p;
}

}  // namespace testing_support
