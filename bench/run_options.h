// Options of the suite beyond Google Benchmark's own, read by main before
// the benchmarks run.
#pragma once

namespace bench {

// --quick: every measurement as short as still shows it works (idle over
// one second instead of ten); for CI, whose figures nobody reads.
bool Quick();
void SetQuick(bool quick);

}  // namespace bench
