// The flythrough command run in process over the sample region at
// 1200 x 600, as the fly-through rows measure it: twice, for one frame and
// for one plus extra, so that its start (the region, the first settled
// view) drops out of the difference.
#pragma once

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace bench {

// The milliseconds a frame of the extra frames take, the command writing
// what output (its --out or --video and their values) asks for. The path
// runs north along the default eye's crest, then east, at 200 m/s.
double FlythroughFrameMs(const TempFolder& folder, const std::vector<std::string>& output, long long extra);

}  // namespace bench
