// Where the host's ground heights come from: the built-in sample landscape
// or a grid file. The map drawing and the height callback both ask it.
#pragma once

namespace host {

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
  // everywhere, also outside the extent.
  virtual double HeightAt(double x, double y) const = 0;
  // The area the data describes.
  virtual Extent extent() const = 0;
  // Metres between the data's samples, over which slopes are to be
  // measured (a bilinear surface has a slope that jumps at every sample);
  // 0 for a smooth function.
  virtual double sampleSpacing() const { return 0; }
};

}  // namespace host
