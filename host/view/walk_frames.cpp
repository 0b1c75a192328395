/*
 * Counts a walk's frames by estimating in floating point and then stepping forward with FrameTime
 * itself, so that the count agrees with the rounded millisecond each frame is taken at.
 */
#include "host/view/walk_frames.h"

#include <algorithm>
#include <cmath>

namespace host {

long long FrameTime(long long i, int fps) { return std::llround(static_cast<double>(i) * 1000.0 / fps); }

std::optional<long long> FramesToTheEnd(double length, int speed, int fps) {
  const double estimate = length / speed * fps;
  // Negated so that a NaN estimate is refused too, and done before the cast, which is undefined
  // for a value long long cannot hold.
  if (!(estimate <= static_cast<double>(kMostFrames))) return std::nullopt;
  // Starts a little early and lets the loop settle it: 10 m at 3 m/s and 30 fps gives about 100,
  // but frame 100 falls at 3333 ms, 9999 of the 10000 needed, so i ends at 101 and 102 frames are
  // returned.
  long long i = std::max(0LL, static_cast<long long>(estimate) - 2);
  while (static_cast<double>(speed) * static_cast<double>(FrameTime(i, fps)) < length * 1000.0) ++i;
  if (i + 1 > kMostFrames) return std::nullopt;
  return i + 1;
}

std::optional<long long> FramesOver(double seconds, int fps) {
  const double estimate = seconds * fps;
  if (!(estimate <= static_cast<double>(kMostFrames))) return std::nullopt;
  long long i = std::max(0LL, static_cast<long long>(estimate) - 2);
  while (static_cast<double>(FrameTime(i, fps)) < seconds * 1000.0) ++i;
  if (i + 1 > kMostFrames) return std::nullopt;
  return i + 1;
}

}  // namespace host
