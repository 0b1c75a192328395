// The peak resident memory of a program run to its end, as the kernel
// counts it for the program's own address space (VmHWM), read when the
// program exits.
//
// Not the child's rusage: Linux carries the parent's high-water mark into
// a child's maximum across exec (posix_spawn's child starts in the
// parent's address space), so a child of a large test or benchmark
// process would report the parent's peak. The child is traced instead and
// its VmHWM read at its exit event, before its memory is let go.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct PeakRun {
  int status = -1;  // the exit status, 128 + the signal for one killed by a signal
  std::string out, err;
  double peakBytes = 0;
};

// Runs argv[0] (a path) with argv's words, standard input empty, its
// standard output and error kept. Nothing, with the reason in *error, when
// it could not be started or its peak could not be read.
std::optional<PeakRun> RunForPeakMemory(const std::vector<std::string>& argv, std::string* error);

}  // namespace testing_support
