// The program's peak resident memory, run as a user runs it, against
// bounds recorded on this tree with some margin: a library loaded at
// start-up that only some commands need (FFmpeg's, some 23 MB; GDAL's,
// some 28 MB; SDL's and Xlib's for the viewer, 3 to 5 MB), or a copy of
// every picture or chunk kept, goes over them. Measured in the normal
// tree; under the sanitizers memory is theirs to decide and the test is
// skipped.
//
// The program runs with its address space bounded (64 GiB, far above its
// need), under which the host paints map tiles on the control's thread
// alone: the look-ahead workers' share (about 15 MB with 14 of them) grows
// with the machine's cores, and the bounds are for what does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/peak_memory.h"
#include "support/temp_folder.h"

namespace {

constexpr double kMb = 1024.0 * 1024.0;

struct PeakCase {
  const char* what;
  std::vector<std::string> args;
  double boundMb;  // measured: --help 5 MB, render 119 MB
};

TEST(ProgramMemoryTest, PeakStaysUnderTheRecordedBound) {
  if (testing_support::kUnderSanitizers) GTEST_SKIP() << "the sanitizers' memory is not the program's";
  const TempFolder folder;
  const PeakCase cases[] = {
      {"the usage, before any command", {"--help"}, 8},
      {"a default render of the sample", {"render", "--out", folder.PathOf("view.png")}, 125},
  };
  for (const PeakCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv{"/bin/sh", "-c", "ulimit -v 67108864 && exec \"$0\" \"$@\"", TOLVEX3D_HOST_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const testing_support::PeakRun run = testing_support::RunForPeakMemory(argv);
    if (!run.traced) GTEST_SKIP() << run.error;
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GT(run.peakBytes, 1 * kMb) << "a peak too small to be a process's";
    EXPECT_LE(run.peakBytes / kMb, c.boundMb);
  }
}

}  // namespace
