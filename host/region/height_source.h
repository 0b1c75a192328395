// Where the host's ground heights come from: the built-in sample landscape
// or an elevation raster. The map drawing and the height callback both ask
// it, in the view's coordinates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace host {

// A point in the view's coordinates: easting x, northing y, metres.
struct MapPoint {
  double x = 0, y = 0;
};

struct Extent {
  double west = 0, south = 0, east = 0, north = 0;
  double Width() const { return east - west; }
  double Height() const { return north - south; }
  double CentreX() const { return (west + east) / 2; }
  double CentreY() const { return (south + north) / 2; }
};

class HeightSource {
 public:
  virtual ~HeightSource() = default;
  // Metres above the datum at easting x, northing y (metres); defined
  // everywhere, also outside the extent. A source that reads a file may
  // throw DataFileError when the file fails to give what it promised.
  virtual double HeightAt(double x, double y) const = 0;
  // The heights at out.size() points eastward from (west, y), step metres
  // apart, for drawing a map row. A source may answer within a hundredth
  // of its sample spacing of HeightAt's points where that is much faster.
  virtual void HeightsAlongRow(double west, double y, double step, std::span<double> out) const {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = HeightAt(west + static_cast<double>(i) * step, y);
  }
  // Whether the data describes the ground at out.size() points eastward
  // from (west, y), step metres apart: 1 where it does, 0 where there is
  // no data (beyond a raster's edge, in its large no-data areas), which
  // the map draws as no data.
  virtual void DataAlongRow(double west, double y, double step, std::span<std::uint8_t> out) const {
    (void)west, (void)y, (void)step;
    std::fill(out.begin(), out.end(), std::uint8_t{1});
  }
  // The area the data describes.
  virtual Extent extent() const = 0;
  // Metres between the data's samples, over which slopes are to be
  // measured (a bilinear surface has a slope that jumps at every sample);
  // 0 for a smooth function.
  virtual double sampleSpacing() const { return 0; }
  // Whether it may be read on several threads at once: its heights are a
  // function that keeps no state. False unless a source knows it.
  virtual bool ReadsConcurrently() const { return false; }
};

}  // namespace host
