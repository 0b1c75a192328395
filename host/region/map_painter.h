// How the host draws its map for a map-tile request. Map pixels are the
// control's grid, laid over the host's coordinates by a PixelGrid: easting
// = originX + px * metresPerPixel, northing = originY + py *
// metresPerPixel, so a pixel rectangle's top is its southern edge; the
// picture itself is drawn north up (row 0 is the northern edge).
#pragma once

#include "platform/bitmap.h"

namespace host {

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Where map pixel (0, 0)'s south-west corner stands, in metres, and the
// width of a pixel.
struct PixelGrid {
  double metresPerPixel = 1;
  double originX = 0, originY = 0;
};

class MapPainter {
 public:
  virtual ~MapPainter() = default;
  // Draws rect into the top-left rect.width x rect.height pixels of target
  // (clipped to it).
  virtual void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const = 0;
  // Whether Paint may run on several threads at once: it reads only what
  // no call changes. False unless a painter knows it.
  virtual bool PaintsConcurrently() const { return false; }
};

// The world position of the centre of row r, column c of a tile drawn for
// rect.
inline double TileEasting(const PixelRect& rect, int c, const PixelGrid& grid) {
  return grid.originX + (static_cast<double>(rect.left) + c + 0.5) * grid.metresPerPixel;
}
inline double TileNorthing(const PixelRect& rect, int r, const PixelGrid& grid) {
  return grid.originY + (static_cast<double>(rect.top) + rect.height - 1 - r + 0.5) * grid.metresPerPixel;
}

}  // namespace host
