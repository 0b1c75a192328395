// The memory a grid takes, measured as the growth of the peak resident set
// of a child process that reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "region/ascii_grid.h"

namespace host {
namespace {

constexpr int kSide = 2000;
constexpr long long kCells = static_cast<long long>(kSide) * kSide;
// Four bytes a cell for the heights and four more while holes are filled,
// with room for the allocator and sanitizers.
constexpr long long kBudgetBytes = 12 * kCells;

constexpr int kCannotMeasure = 77;

// The peak resident set so far, in kB, from /proc.
long long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

// Starts the peak afresh from what the process holds now, so that the
// memory the test process used before does not hide the growth.
bool ResetPeak() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

class GridMemory : public testing::Test {
 protected:
  void TearDown() override { std::remove(path_.c_str()); }

  // A kSide x kSide grid whose cells within holeRadius of the centre are
  // NODATA.
  void WriteGrid(int holeRadius) {
    path_ = testing::TempDir() + "grid_memory_" + std::to_string(getpid()) + ".asc";
    std::ofstream out(path_);
    out << "ncols " << kSide << "\nnrows " << kSide << "\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -1\n";
    std::string row;
    for (int r = 0; r < kSide; ++r) {
      row.clear();
      for (int c = 0; c < kSide; ++c) {
        const long long dr = r - kSide / 2, dc = c - kSide / 2;
        row += dr * dr + dc * dc < static_cast<long long>(holeRadius) * holeRadius ? "-1" : std::to_string(c % 97);
        row += ' ';
      }
      out << row << '\n';
    }
  }

  // The growth of the peak resident set while a child reads the grid, in
  // bytes; skips the test where the peak cannot be reset.
  long long GrowthWhileReading() {
    int report[2];
    if (pipe(report) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      if (!ResetPeak()) _exit(kCannotMeasure);
      const long long before = PeakKb();
      try {
        const AsciiGrid grid = AsciiGrid::Load(path_);
        const long long growth = (PeakKb() - before) * 1024;
        const bool sent = write(report[1], &growth, sizeof growth) == sizeof growth;
        _exit(sent && grid.columns() == kSide ? 0 : 1);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        _exit(2);
      }
    }
    close(report[1]);
    long long growth = -1;
    const bool received = read(report[0], &growth, sizeof growth) == sizeof growth;
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMeasure) return -2;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;
    return received ? growth : -1;
  }

 private:
  std::string path_;
};

TEST_F(GridMemory, ReadingTakesAFewBytesACell) {
  struct Case {
    const char* name;
    int holeRadius;
  };
  // Without holes, and with all but the corners a hole (they lie 1414
  // cells from the centre), so nearly every cell is filled.
  for (const Case& c : {Case{"NoHoles", 0}, Case{"MostlyHoles", 1300}}) {
    SCOPED_TRACE(c.name);
    WriteGrid(c.holeRadius);
    const long long growth = GrowthWhileReading();
    if (growth == -2) GTEST_SKIP() << "the peak resident set cannot be reset here";
    ASSERT_GT(growth, 0);
    EXPECT_LT(growth, kBudgetBytes) << growth / kCells << " bytes a cell";
  }
}

}  // namespace
}  // namespace host
