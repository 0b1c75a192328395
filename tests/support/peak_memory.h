// The peak resident memory of a program run to its end, as the kernel
// counts it for the program's own address space (VmHWM), and the files it
// has mapped (its libraries among them), read when the program exits.
//
// Not the child's rusage: Linux carries the parent's high-water mark into
// a child's maximum across exec (posix_spawn's child starts in the
// parent's address space), so a child of a large test or benchmark
// process would report the parent's peak. The child is traced instead and
// its VmHWM read at its exit event, before its memory is let go.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Whether this build runs under the sanitizers, whose shadow memory and
// quarantine say nothing of the program's own: peaks are not compared
// there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

struct PeakRun {
  // Whether processes can be traced here at all (a sandbox may forbid
  // it); nothing else is known when not.
  bool traced = false;
  int status = -1;  // the exit status, 128 + the signal for one killed by a signal
  std::string out, err;
  double peakBytes = 0;  // 0 when it could not be read
  std::vector<std::string> mappedFiles;  // their paths, each once, as the kernel names them
  std::string error;     // why the program could not be run or followed; empty when it was
};

// Runs argv[0] (a path) with argv's words, its environment changed by
// environment ("NAME=VALUE" sets), standard input empty, its standard
// output and error kept.
PeakRun RunForPeakMemory(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

}  // namespace testing_support
