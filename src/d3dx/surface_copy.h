// Copying a rectangle of one surface into a rectangle of another, with
// format conversion and, when the sizes differ, scaling.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"
#include "d3dx/defaults.h"

namespace d3dx {

// Filters (the low byte of filter; higher flag bits are accepted and
// ignored). D3DX_DEFAULT is TRIANGLE.
constexpr std::uint32_t D3DX_FILTER_NONE = 1;
constexpr std::uint32_t D3DX_FILTER_POINT = 2;
constexpr std::uint32_t D3DX_FILTER_LINEAR = 3;
constexpr std::uint32_t D3DX_FILTER_TRIANGLE = 4;
constexpr std::uint32_t D3DX_FILTER_BOX = 5;

// Copies srcRect of src into destRect of dest (null rects: the whole
// surface), converting between the formats of pixel_format.h. Palettes are
// ignored (no palettised formats are handled).
//
// When the rectangles are the same size every filter copies pixel for
// pixel. Otherwise NONE copies the overlapping top-left part and makes the
// rest of destRect transparent black, POINT takes the nearest source pixel,
// and LINEAR, TRIANGLE and BOX average the block of source pixels each
// destination pixel covers (the nearest pixel when enlarging).
//
// colorKey (0xAARRGGBB, compared after reading the source as A8R8G8B8):
// source pixels equal to it become transparent black; 0 turns it off.
//
// Returns S_OK; D3DERR_INVALIDCALL for a null surface, an unknown filter,
// or a rectangle that is empty or leaves its surface; E_NOTIMPL for a
// format that cannot be converted; a lock's failure code. src and dest may
// be the same surface.
d3d::HRESULT LoadSurfaceFromSurface(d3d::Surface* dest, const void* destPalette, const d3d::Rect* destRect,
                                    d3d::Surface* src, const void* srcPalette, const d3d::Rect* srcRect,
                                    std::uint32_t filter, d3d::Color colorKey);

}  // namespace d3dx
