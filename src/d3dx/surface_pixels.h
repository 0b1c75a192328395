// Moving a rectangle of a surface to and from a 32-bit bitmap
// (0xAARRGGBB, 8 bits a channel), converting from and to the surface's
// format. The surface is locked only for the duration of the call.
#pragma once

#include "d3d/d3d.h"
#include "platform/bitmap.h"

namespace d3dx {

// rect null: the whole surface. D3DERR_INVALIDCALL when the surface is
// null or rect is empty or leaves the surface; E_NOTIMPL for formats
// pixel_format.h does not handle; the surface's own code when it cannot
// be described or locked.
d3d::HRESULT ResolveRect(d3d::Surface* surface, const d3d::Rect* rect, d3d::SurfaceDesc* desc, d3d::Rect* resolved);

// Reads rect of surface into out (resized to the rectangle's size).
d3d::HRESULT ReadSurfacePixels(d3d::Surface* surface, const d3d::Rect* rect, platform::Bitmap* out);
// Copies srcRect of src into destRect of dest, rectangles of one size, a
// row at a time with no picture in between: both surfaces are locked at
// once. When the destination's lock fails with D3DERR_INVALIDCALL while
// the source is locked, *destBusy is set: the two may share pixels, and a
// copy through a picture can still be made.
d3d::HRESULT CopySurfacePixels(d3d::Surface* dest, const d3d::Rect* destRect, d3d::Surface* src,
                               const d3d::Rect* srcRect, bool* destBusy);
// Writes pixels, which must be the rectangle's size, into rect of surface.
d3d::HRESULT WriteSurfacePixels(d3d::Surface* surface, const d3d::Rect* rect, const platform::Bitmap& pixels);

}  // namespace d3dx
