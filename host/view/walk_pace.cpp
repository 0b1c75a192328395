/*
 * Turns recorded point times into two parallel tables, playing seconds and metres along the path,
 * and reads a position between their entries by linear interpolation. FromTimes checks the times
 * before a pace is handed out, and the lookups rely on what it refuses.
 */
#include "host/view/walk_pace.h"

#include <algorithm>
#include <cmath>

namespace host {

std::optional<WalkPace> WalkPace::FromTimes(const std::vector<PathPoint>& points,
                                            const std::vector<std::optional<double>>& times, double factor,
                                            std::string* why) {
  std::size_t missing = 0;
  for (std::size_t i = 0; i < points.size(); ++i) missing += i >= times.size() || !times[i];
  if (missing > 0) {
    *why = std::to_string(missing) + " of its " + std::to_string(points.size()) + " points have no time";
    return std::nullopt;
  }
  WalkPace pace;
  double along = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) {
      // Equal times pass, since a recording may stand still; only a step back is refused, as
      // MetresAt searches the times as a sorted list.
      if (*times[i] < *times[i - 1]) {
        *why = "the time goes back at point " + std::to_string(i + 1);
        return std::nullopt;
      }
      along += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    // With factor 60, a point recorded 120 s after the first is played at 2 s.
    pace.seconds_.push_back((*times[i] - *times[0]) / factor);
    pace.metres_.push_back(along);
  }
  // Refuses a single point as well, whose playing time is 0.
  if (!(pace.seconds() > 0)) {
    *why = "no time passes from its first point to its last";
    return std::nullopt;
  }
  return pace;
}

// Times outside the recording return early, so an entry lies on both sides of the one looked up.
// upper_bound skips past equal times, which keeps the divisor above 0: with seconds 0, 2, 2, 4 and
// metres 0, 10, 10, 30, second 3 takes i = 2, t = 0.5 and gives 20.
double WalkPace::MetresAt(double seconds) const {
  if (!(seconds > 0)) return metres_.front();
  if (seconds >= seconds_.back()) return metres_.back();
  // The last point at or before that time; the next is later.
  const std::size_t i =
      static_cast<std::size_t>(std::upper_bound(seconds_.begin(), seconds_.end(), seconds) - seconds_.begin()) - 1;
  const double t = (seconds - seconds_[i]) / (seconds_[i + 1] - seconds_[i]);
  return metres_[i] + t * (metres_[i + 1] - metres_[i]);
}

void WalkPace::ScaleTo(double length) {
  // A recording that covered no ground has nothing to stretch; 0 avoids the division and leaves it
  // at the start.
  const double scale = metres_.back() > 0 ? length / metres_.back() : 0;
  for (double& m : metres_) m *= scale;
}

}  // namespace host
