// The suite: Google Benchmark's runner with the floor table at the end.
//   tolvex-bench [--quick] [--floor_table=FILE] [Google Benchmark options]
// prints the usual output, then the table; FILE gets it as JSON. The exit
// status is 1 when a benchmark failed (a floor that did not draw the
// control's picture among them).
#include <benchmark/benchmark.h>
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
