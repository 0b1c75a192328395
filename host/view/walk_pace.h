// The pace a path was recorded at: where along it the walk is at each
// moment, from the times of its points (a GPS track's), played back faster
// or slower by a factor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/view/path_file.h"

namespace host {

class WalkPace {
 public:
  // The pace of points at times (seconds, one for each point), factor
  // times as fast (gpx:60 plays a minute a second). Empty, with *why
  // saying so in a few words, when a point has no time, a time goes back,
  // or no time passes from the first to the last.
  static std::optional<WalkPace> FromTimes(const std::vector<PathPoint>& points,
                                           const std::vector<std::optional<double>>& times, double factor,
                                           std::string* why);

  // The playing time from the first point to the last, in seconds.
  double seconds() const { return seconds_.back(); }
  // Metres along the path after that many seconds of playing, held within
  // the path; standing while the recording stood.
  double MetresAt(double seconds) const;
  // Stretches the lengths to a path of another length (the same path
  // smoothed), in proportion.
  void ScaleTo(double length);

 private:
  WalkPace() = default;
  std::vector<double> seconds_;  // of playing, from 0, never going back
  std::vector<double> metres_;   // along the path at those times
};

}  // namespace host
