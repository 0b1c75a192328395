// How the Direct3D colour formats map onto OpenGL textures, and colours
// packed into their memory layout. The GL formats keep each format's real
// bit depth, so a X4R4G4B4 texture samples with 4 bits a channel.
#pragma once

#include <array>
#include <cstdint>

#include "d3d/d3d_types.h"
#include "d3d9_gl/gl_api.h"

namespace d3d9_gl {

struct GlFormat {
  GLint internalFormat = 0;
  GLenum format = 0;
  GLenum type = 0;
  // The X formats have no alpha: sampling reads 1.
  bool alphaIsOne = false;
  // The bytes go to and from GL as they stand, blue first, and the
  // texture swaps red and blue when it is sampled: a software renderer
  // stores 8-bit textures red first and would convert every upload of
  // blue-first bytes (a tile of 256 x 256 took 74 us instead of 9 here).
  bool redBlueSwapped = false;
};

// False for formats textures and surfaces of this module cannot hold.
bool IsColourFormat(d3d::Format format);
bool ToGlFormat(d3d::Format format, GlFormat* gl);
bool IsDepthFormat(d3d::Format format);

// colour (0xAARRGGBB) in the format's memory layout, low bytes first.
std::uint32_t PackColour(d3d::Format format, d3d::Color colour);

// colour's red, green, blue and alpha, each from 0 to 1.
std::array<float, 4> UnitComponents(d3d::Color colour);

// Fills a width x height area at bits (rows pitch bytes apart) with colour.
void FillPixels(d3d::Format format, std::uint8_t* bits, std::int32_t pitch, int width, int height,
                d3d::Color colour);

}  // namespace d3d9_gl
