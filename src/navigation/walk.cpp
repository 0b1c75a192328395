#include "navigation/walk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace navigation {

namespace {

constexpr double kPi = std::numbers::pi;
// A clock read within this many seconds after midnight, earlier than the
// last advance, has passed midnight rather than been set back.
constexpr double kAfterMidnight = 60.0;
constexpr std::size_t kNoSegment = std::numeric_limits<std::size_t>::max();

double Bearing(double dx, double dy) {
  const double bearing = std::atan2(dx, dy);
  return bearing < 0 ? bearing + 2 * kPi : bearing;
}

}  // namespace

Walk::Walk(Camera& camera, std::function<double()> secondsOfDay)
    : camera_(camera), secondsOfDay_(std::move(secondsOfDay)) {}

void Walk::SetPathToWalk(std::vector<PathPoint> points) {
  Walking = false;
  path_ = std::move(points);
  along_.assign(path_.size(), 0.0);
  firstSegment_ = lastSegment_ = kNoSegment;
  for (std::size_t i = 1; i < path_.size(); ++i) {
    const double segment = std::hypot(path_[i].x - path_[i - 1].x, path_[i].y - path_[i - 1].y);
    along_[i] = along_[i - 1] + segment;
    if (segment == 0) continue;
    if (firstSegment_ == kNoSegment) firstSegment_ = i - 1;
    lastSegment_ = i - 1;
  }
  WalkLastTime = secondsOfDay_();
  WalkLengthDone = 0.0;
}

void Walk::SetWalkSpeed(std::int32_t aMetersPerSec, std::int32_t aDistanceAhead) {
  WalkSpeed = aMetersPerSec;
  WalkDistanceAhead = aDistanceAhead;
}

void Walk::StartWalk() {
  WalkLastTime = secondsOfDay_();
  Walking = true;
}

void Walk::GetWalkLengthDone(double* aLength) const {
  if (aLength) *aLength = WalkLengthDone;
}

void Walk::AdvanceWalk() {
  if (!Walking || path_.empty()) return;
  const double now = secondsOfDay_();
  if (now > WalkLastTime) {
    WalkLengthDone += (now - WalkLastTime) * WalkSpeed;
    WalkLastTime = now;
    PlaceOnPath();
  } else if (now < kAfterMidnight) {
    // The time across midnight is not counted; the next tick goes on from
    // here.
    WalkLastTime = now;
  }
}

Walk::Station Walk::StationAt(double length) const {
  if (firstSegment_ == kNoSegment) return Station{kNoSegment, path_.back()};
  if (length <= 0) return Station{firstSegment_, path_[firstSegment_]};
  if (length >= PathLength()) return Station{lastSegment_, path_.back()};
  // The last point at or before the length starts a segment that has a
  // length and reaches beyond it.
  const std::size_t i =
      static_cast<std::size_t>(std::upper_bound(along_.begin(), along_.end(), length) - along_.begin()) - 1;
  const PathPoint& a = path_[i];
  const PathPoint& b = path_[i + 1];
  const double t = (length - along_[i]) / std::hypot(b.x - a.x, b.y - a.y);
  return Station{i, PathPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}};
}

void Walk::PlaceOnPath() {
  if (path_.empty() || std::isnan(WalkLengthDone)) return;
  const double total = PathLength();
  const Station eye = StationAt(WalkLengthDone);

  camera_.PlaceOverGround(eye.point.x, eye.point.y);

  if (eye.segment != kNoSegment) {
    const double aheadLength = WalkLengthDone + WalkDistanceAhead * std::fabs(WalkSpeed);
    const Station ahead = StationAt(aheadLength);
    if (ahead.segment == eye.segment) {
      // On one segment the way ahead is the segment's own direction; taking
      // it from the two points would lose it when they (nearly) meet.
      const PathPoint& a = path_[eye.segment];
      const PathPoint& b = path_[eye.segment + 1];
      camera_.SetBearing(Bearing(b.x - a.x, b.y - a.y));
    } else {
      camera_.SetBearing(Bearing(ahead.point.x - eye.point.x, ahead.point.y - eye.point.y));
    }
  }
  if (WalkLengthDone >= total) Walking = false;
}

}  // namespace navigation
