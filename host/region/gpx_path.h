// Paths from GPX files, through GDAL's GPX driver: the points of every
// track (each of its segments, in order), or where the file has no track,
// of every route, in the view's coordinates, with their times; and the
// file's waypoints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/region/coordinate_system.h"
#include "host/region/height_source.h"

namespace host {

struct GpxWaypoint {
  MapPoint at;
  std::string name;  // UTF-8, as the file has it; may be empty
};

struct GpxPath {
  std::vector<MapPoint> points;
  // Each point's time in seconds since 1970-01-01 UTC, where it has one.
  std::vector<std::optional<double>> times;
  std::vector<GpxWaypoint> waypoints;
  // What the points came from: tracks and their segments, or routes (then
  // tracks and segments are 0).
  int tracks = 0, segments = 0, routes = 0;
};

// Whether path is to be read as GPX rather than plain text: its name ends
// in ".gpx" (any case), or it is a regular file whose first byte after
// white space and a UTF-8 byte order mark is '<'.
bool IsGpxFile(const std::string& path);

// The path's points and waypoints, transformed from WGS 84 longitude and
// latitude into view. Throws DataFileError naming the file when it cannot
// be opened (as OpenDataFile), is no GPX, holds no track or route point, or
// has a point outside the view's system.
GpxPath ReadGpx(const std::string& path, const CoordinateSystem& view);

// One line on what a GPX path holds and what of it is flown: "2 tracks of 3
// segments, flown one after another". Empty for one track of one segment.
std::string DescribeGpxPath(const GpxPath& gpx);

}  // namespace host
