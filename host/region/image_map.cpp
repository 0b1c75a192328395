/*
 * Draws a map tile from an image stretched over an extent: each target pixel takes the one image
 * pixel under its centre, unblended, with image row 0 at the northern edge.
 */
#include "region/image_map.h"

#include <algorithm>
#include <cmath>

namespace host {

void ImageMap::Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const {
  const int width = std::min(rect.width, target.width);
  const int height = std::min(rect.height, target.height);
  for (int r = 0; r < height; ++r) {
    const double y = TileNorthing(rect, r, grid);
    const double row = (extent_.north - y) / extent_.Height() * image_.height;
    for (int c = 0; c < width; ++c) {
      const double x = TileEasting(rect, c, grid);
      const double column = (x - extent_.west) / extent_.Width() * image_.width;
      // Tested before the casts, which would truncate a column of -0.3 to 0.
      const bool inside = row >= 0 && column >= 0 && row < image_.height && column < image_.width;
      target.At(c, r) =
          inside ? image_.At(static_cast<int>(column), static_cast<int>(row)) : kOutsideColour;
    }
  }
}

}  // namespace host
