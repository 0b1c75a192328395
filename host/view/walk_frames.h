// The frames of a walk along a path: when each is taken on the control's
// clock, and how many reach the path's end.
#pragma once

#include <optional>

namespace host {

// The most frames a walk may take: beyond it a frame's time in milliseconds
// (i * 1000, worked out in doubles) is no longer exact.
inline constexpr long long kMostFrames = (1LL << 53) / 1000;

// Milliseconds of walking before frame i (from 0): the control's clock
// counts whole milliseconds.
long long FrameTime(long long i, int fps);
// Frames from the start of a path of length metres to the first that
// reaches its end, walking speed metres a second; empty when there would
// be more than kMostFrames (or the length is not finite), which no count
// here can hold.
std::optional<long long> FramesToTheEnd(double length, int speed, int fps);
// Frames from the start of a walk of that many seconds to the first at or
// past its end; empty as FramesToTheEnd.
std::optional<long long> FramesOver(double seconds, int fps);

}  // namespace host
