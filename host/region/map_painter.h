// How the host draws its map for a map-tile request. Map pixels are the
// host's grid: easting = px * metresPerPixel, northing = py *
// metresPerPixel, so a pixel rectangle's top is its southern edge; the
// picture itself is drawn north up (row 0 is the northern edge).
#pragma once

#include "platform/bitmap.h"

namespace host {

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
};

class MapPainter {
 public:
  virtual ~MapPainter() = default;
  // Draws rect into the top-left rect.width x rect.height pixels of target
  // (clipped to it).
  virtual void Paint(platform::Bitmap& target, const PixelRect& rect, double metresPerPixel) const = 0;
};

// The world position of the centre of row r, column c of a tile drawn for
// rect.
inline double TileEasting(const PixelRect& rect, int c, double metresPerPixel) {
  return (rect.left + c + 0.5) * metresPerPixel;
}
inline double TileNorthing(const PixelRect& rect, int r, double metresPerPixel) {
  return (rect.top + rect.height - 1 - r + 0.5) * metresPerPixel;
}

}  // namespace host
