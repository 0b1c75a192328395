// How far the view must reach to show the ground, and whether it can: the
// far clipping distance the host chooses for the data and the eye when the
// user sets none, and the checks that turn a view of nothing into a clear
// message before anything is drawn.
#pragma once

#include <optional>
#include <string>

#include "host/region/height_source.h"

namespace host {

// The eye and its view, in the view's coordinates and metres.
struct ViewPose {
  MapPoint eye;
  double altitude = 0;  // metres above the datum
  double pitchRadians = 0;
  double bearingRadians = 0;
  double aspect = 2;  // the picture's width over its height
};

// What the view needs to reach, horizontally from the eye, in metres.
struct Reach {
  // Where all four corners of the view meet the ground, to the farthest
  // of them; else to the data's far edge, and at least to the ground at
  // the foot and the middle of the view.
  double needed = 0;
  // To the ground at the foot of the view; empty when the view's foot
  // does not look down.
  std::optional<double> footOfView;
};

// ground is the height the view's rays are taken to meet: the data's
// lowest, so that no ground in view lies beyond what is reached.
Reach ReachFor(const ViewPose& pose, const Extent& data, double ground);

// Horizontal metres from the eye to the nearest point of the data.
double DistanceToData(MapPoint eye, const Extent& data);

// The extent as "west to east, south to north".
std::string ExtentText(const Extent& e);

}  // namespace host
