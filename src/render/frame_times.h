// Where a control's frames spend their time, summed since Init, by a
// monotonic clock: for hosts that show their users where the time goes and
// for the benchmarks. The steps overlap nothing; what a frame does besides
// them (the device check, the camera, the chunk selection) is the rest of
// frameSeconds.
#pragma once

#include <cstdint>

namespace render {

struct FrameTimes {
  std::int64_t frames = 0;
  double frameSeconds = 0;    // the whole frames
  double loadSeconds = 0;     // chunk loading, the host's map drawing and heights included
  double drawSeconds = 0;     // the clear, the terrain and the information text
  double presentSeconds = 0;  // a pending print and the present
};

}  // namespace render
