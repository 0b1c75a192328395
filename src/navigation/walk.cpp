#include "navigation/walk.h"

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
  WalkPath = std::move(points);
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
  if (!Walking || WalkPath.empty()) return;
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

double Walk::PathLength() const {
  double length = 0.0;
  for (std::size_t i = 1; i < WalkPath.size(); ++i)
    length += std::hypot(WalkPath[i].x - WalkPath[i - 1].x, WalkPath[i].y - WalkPath[i - 1].y);
  return length;
}

Walk::Station Walk::StationAt(double length) const {
  Station last{kNoSegment, WalkPath.back()};
  double done = 0.0;
  for (std::size_t i = 0; i + 1 < WalkPath.size(); ++i) {
    const PathPoint& a = WalkPath[i];
    const PathPoint& b = WalkPath[i + 1];
    const double segment = std::hypot(b.x - a.x, b.y - a.y);
    if (segment == 0) continue;
    if (length <= done) return Station{i, a};
    if (length < done + segment) {
      const double t = (length - done) / segment;
      return Station{i, PathPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}};
    }
    done += segment;
    last.segment = i;
  }
  return last;
}

void Walk::PlaceOnPath() {
  if (WalkPath.empty() || std::isnan(WalkLengthDone)) return;
  const double total = PathLength();
  const Station eye = StationAt(WalkLengthDone);

  const double oldGround = camera_.GroundHeight(camera_.EyeX, camera_.EyeY);
  camera_.EyeX = eye.point.x;
  camera_.EyeY = eye.point.y;
  camera_.EyeHeight += camera_.GroundHeight(camera_.EyeX, camera_.EyeY) - oldGround;

  if (eye.segment != kNoSegment) {
    const double aheadLength = WalkLengthDone + WalkDistanceAhead * std::fabs(WalkSpeed);
    const Station ahead = StationAt(aheadLength);
    if (ahead.segment == eye.segment) {
      // On one segment the way ahead is the segment's own direction; taking
      // it from the two points would lose it when they (nearly) meet.
      const PathPoint& a = WalkPath[eye.segment];
      const PathPoint& b = WalkPath[eye.segment + 1];
      camera_.EyeHor = Bearing(b.x - a.x, b.y - a.y);
    } else {
      camera_.EyeHor = Bearing(ahead.point.x - eye.point.x, ahead.point.y - eye.point.y);
    }
  }
  if (WalkLengthDone >= total) Walking = false;
  camera_.ViewChanged = true;
  camera_.PositionChangedPending = true;
}

}  // namespace navigation
