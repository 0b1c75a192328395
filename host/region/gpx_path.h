// Paths from GPX files, through GDAL's GPX driver: the points of every
// track (each of its segments, in order), or where the file has no track,
// of every route, in the view's coordinates.
#pragma once

#include <string>
#include <vector>

#include "host/region/coordinate_system.h"
#include "host/region/height_source.h"

namespace host {

// Whether path is to be read as GPX rather than plain text: its name ends
// in ".gpx" (any case), or it is a regular file whose first byte after
// white space and a UTF-8 byte order mark is '<'.
bool IsGpxFile(const std::string& path);

// The path's points, transformed from WGS 84 longitude and latitude into
// view. Throws DataFileError naming the file when it cannot be opened (as
// OpenDataFile), is no GPX, holds no track or route point, or has a point
// outside the view's system.
std::vector<MapPoint> ReadGpxPath(const std::string& path, const CoordinateSystem& view);

}  // namespace host
