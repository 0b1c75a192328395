// The order in which the control will ask for the map tiles around an eye,
// as far as the host can tell it. The control's chunks form a regular grid
// of square tiles of the size its first tile request shows; it keys the
// positions within its range by their distance from the eye's chunk and
// loads those in view nearest first, then the rest nearest first. The host
// cannot run the control's frustum test, so "in view" here is a wedge about
// the bearing that holds the whole view (every position the control finds
// in view, and some beside them); with no bearing known, every position.
//
// Nothing here needs to match the control exactly: a tile out of order or
// missing is only prepared later or not at all.
#pragma once

#include <optional>
#include <vector>

#include "host/region/height_source.h"
#include "host/region/map_painter.h"

namespace host {

// The eye in the control's own coordinates.
struct EyePose {
  MapPoint eye;
  double altitude = 0;  // metres above the datum
  // Radians: the bearing clockwise from north, the pitch up from level.
  // Empty: no direction known yet.
  std::optional<double> bearing;
  double pitch = 0;
};

// What the host knows of the control's view.
struct ViewShape {
  double far = 5000;  // metres: the control's far clipping distance, its range
  double aspect = 1;  // the picture's width over its height
};

// Most positions planned: more than the control keeps loaded under the
// largest texture budgets it is given in practice.
inline constexpr std::size_t kMostPlannedTiles = 4096;

// The rectangles of the chunks within range of pose, in the order above, at
// most kMostPlannedTiles of them; chunkPixels is a chunk's side in map
// pixels (at least 1), tileWidth and tileHeight the part of it the host
// draws.
std::vector<PixelRect> TilesAhead(const EyePose& pose, const ViewShape& shape, int chunkPixels,
                                  double metresPerPixel, int tileWidth, int tileHeight);

}  // namespace host
