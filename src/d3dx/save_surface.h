// Writing a surface to an image file.
#pragma once

#include <cstdint>
#include <string>

#include "d3d/d3d.h"

namespace d3dx {

// Of a fixed underlying type, so that any number a caller passes is a value
// of it, which SaveSurfaceToFileA refuses when unknown.
enum ImageFileFormat : std::int32_t {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
  D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6,
  D3DXIFF_HDR = 7,
  D3DXIFF_PFM = 8,
};

// Writes srcRect of surface (null: all of it) to fileName as an 8-bit PNG,
// whatever the name's extension: RGBA when the surface's format has alpha,
// RGB otherwise, top row first. The file is written as
// platform::OutputFile writes: a regular file is replaced whole, a link is
// followed, a device or pipe is written in place; a failure leaves no
// partial file and an existing file of that name intact. palette is
// ignored.
//
// Returns S_OK; D3DERR_INVALIDCALL for a null name or surface, an unknown
// format value, or a rectangle that is empty or leaves the surface;
// E_NOTIMPL for the formats other than PNG and for surface formats that
// cannot be converted; E_FAIL when the file cannot be written
// (to the last byte: a full disk or device fails too); the
// surface's code when it cannot be locked.
d3d::HRESULT SaveSurfaceToFileA(const char* fileName, ImageFileFormat format, d3d::Surface* surface,
                                const void* palette, const d3d::Rect* srcRect);
// The same; when the file cannot be written (E_FAIL), *error says why,
// naming the file.
d3d::HRESULT SaveSurfaceToFileA(const char* fileName, ImageFileFormat format, d3d::Surface* surface,
                                const void* palette, const d3d::Rect* srcRect, std::string* error);

}  // namespace d3dx
