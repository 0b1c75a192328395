// Where the time from Init to a settled view went: the host's own map
// drawing and heights (its callbacks, timed by the region binding), the
// control's chunk building (its loading with those callbacks taken out),
// drawing and presenting, and the rest (the control's ticks, camera and
// chunk selection, and the host's own loop). "tolvex3d render --stats"
// prints it; the benchmarks measure with it.
#pragma once

#include <cstddef>
#include <string>

#include "host/binding/region_binding.h"
#include "control/terrain3d_ctrl.h"

namespace host {

struct TimeSplit {
  long long frames = 0;
  std::size_t chunks = 0;
  double seconds = 0;  // in all, wall time
  double mapDrawing = 0;
  double heights = 0;
  double chunkBuilding = 0;
  double drawing = 0;
  double presenting = 0;
  double other = 0;
  // Everything but the host's callbacks, over the whole time.
  double ControlShare() const;
};

// binding: one made with RegionBinding::Timing::On (else
// std::bad_optional_access is thrown). seconds: the wall time from just
// before Init to the settled view. The
// few heights the control asks outside its loading (the camera's, the
// information text's) count as the host's and are taken out of chunk
// building with the rest.
TimeSplit SplitTime(const control::ControlStats::FrameTimes& times, const RegionBinding& binding, double seconds, long long frames,
                    std::size_t chunks);

// One JSON object, seconds as numbers:
// {"frames":2,"chunks":80,"seconds":..,"map_drawing":..,"heights":..,
//  "chunk_building":..,"drawing":..,"presenting":..,"other":..,"control_share":..}
std::string TimeSplitJson(const TimeSplit& split);

}  // namespace host
