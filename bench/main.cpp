// The suite: Google Benchmark's runner with the floor table at the end.
//   tolvex-bench [--quick] [--floor_table=FILE] [Google Benchmark options]
// prints the usual output, then the table; FILE gets it as JSON. The exit
// status is 1 when a benchmark failed (a floor that did not draw the
// control's picture among them).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_measurement.h"
#include "bench/floor_table.h"
#include "bench/run_options.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// The suite's process keeps what it frees. By default glibc hands the top
// of the heap back to the kernel once 128 KB or more lie free there, and
// the next allocation faults the pages in again; which side of a
// comparison paid for that depended only on whose memory lay at the top of
// the heap. The frame floor's driver memory did: 1.5 ms a frame, more than
// the control's whole lead over it. With fixed thresholds both sides meet
// the same allocator. The child measurements (a cold start, resident
// memory) keep the allocator as a host's process has it.
void KeepFreedMemory() {
  constexpr int kLargest = 32 * 1024 * 1024;  // glibc's ceiling for mmap
  mallopt(M_MMAP_THRESHOLD, kLargest);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace

int main(int argc, char** argv) {
  std::string tableFile, child;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      bench::SetQuick(true);
    } else if (arg.rfind("--floor_table=", 0) == 0) {
      tableFile = arg.substr(std::strlen("--floor_table="));
    } else if (arg.rfind("--tolvex_child=", 0) == 0) {
      child = arg.substr(std::strlen("--tolvex_child="));
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (!child.empty()) return bench::RunChildMeasurement(child);
  KeepFreedMemory();

  int restCount = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  // Colours only for a terminal, as Google Benchmark's own runner does.
  bench::FloorTableReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                           : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%s", reporter.Table().c_str());
  if (!tableFile.empty() && !WriteFile(tableFile, reporter.Json())) {
    std::fprintf(stderr, "tolvex-bench: cannot write %s\n", tableFile.c_str());
    return 1;
  }
  return reporter.anyFailed() ? 1 : 0;
}
