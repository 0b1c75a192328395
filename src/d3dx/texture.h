// What a device will accept for a texture: the size, level count and
// format closest to a request.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"
#include "d3dx/defaults.h"

namespace d3dx {

// Adjusts the request in place; any pointer may be null (null or 0 width
// and height ask for 256, D3DX_DEFAULT as well; a null or UNKNOWN format
// asks for A8R8G8B8; 0 or D3DX_DEFAULT levels ask for the full chain).
//
// Sizes: a square is made of the larger side when the device's texture
// caps say SQUAREONLY; sides are rounded up to powers of two when they say
// POW2 without NONPOW2CONDITIONAL; each side is then clamped to
// MaxTextureWidth/Height (a power of two no larger, when powers of two are
// required; a limit of 0 is taken as none). Levels are clamped to the
// length of the mipmap chain of the final size.
//
// Format: kept when the device's Direct3D accepts it for a texture on the
// current display format; otherwise the accepted colour format that loses
// the fewest channel bits, ties going to the one listed first in
// X8R8G8B8, A8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, X4R4G4B4,
// R8G8B8 (so X4R4G4B4 becomes X8R8G8B8).
//
// Returns S_OK; D3DERR_INVALIDCALL for a null device; D3DERR_NOTAVAILABLE
// when no colour format is accepted (nothing is written then); the
// device's code when its caps, display mode or Direct3D object cannot be
// had.
d3d::HRESULT CheckTextureRequirements(d3d::Device* device, std::uint32_t* width, std::uint32_t* height,
                                      std::uint32_t* levels, std::uint32_t usage, d3d::Format* format, d3d::Pool pool);

}  // namespace d3dx
