/*
 * Splits one wall-clock total by subtraction: loading time less the host's callbacks is chunk
 * building, and whatever the measured parts leave over is the rest. The JSON writer prints such a
 * split and works out the control's share as it goes.
 */
#include "host/view/time_split.h"

#include <algorithm>

#include "host/cli/json_lines.h"

namespace host {

// With 10 seconds in all, 3 of map drawing and 1 of heights, the share is 0.6; a split without
// time gives 0 instead of dividing by it.
double TimeSplit::ControlShare() const { return seconds > 0 ? (seconds - mapDrawing - heights) / seconds : 0; }

TimeSplit SplitTime(const control::ControlStats::FrameTimes& times, const RegionBinding& binding, double seconds, long long frames,
                    std::size_t chunks) {
  TimeSplit split;
  split.frames = frames;
  split.chunks = chunks;
  split.seconds = seconds;
  split.mapDrawing = binding.tileSeconds().value();
  split.heights = binding.heightSeconds().value();
  // Heights asked outside loading can push the callbacks past the loading time: 2.0 loaded less
  // 1.5 and 0.7 gives 0, not -0.2.
  split.chunkBuilding = std::max(0.0, times.loadSeconds - split.mapDrawing - split.heights);
  split.drawing = times.drawSeconds;
  split.presenting = times.presentSeconds;
  split.other = std::max(0.0, seconds - split.mapDrawing - split.heights - split.chunkBuilding - split.drawing -
                                  split.presenting);
  return split;
}

std::string TimeSplitJson(const TimeSplit& split) {
  return JsonLine()
      .Integer("frames", split.frames)
      .Integer("chunks", static_cast<std::int64_t>(split.chunks))
      .Number("seconds", split.seconds)
      .Number("map_drawing", split.mapDrawing)
      .Number("heights", split.heights)
      .Number("chunk_building", split.chunkBuilding)
      .Number("drawing", split.drawing)
      .Number("presenting", split.presenting)
      .Number("other", split.other)
      .Number("control_share", split.ControlShare())
      .str();
}

}  // namespace host
