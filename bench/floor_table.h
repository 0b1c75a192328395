// The table the suite ends with: each benchmark that measures the control
// against a floor (the least the same work can cost) reports both figures
// and their ratio through ReportAgainstFloor, and the reporter collects
// them into one table, printed after the usual output and written as JSON.
//
// Single-threaded: benchmarks run one after another on the main thread.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// What a row says. control and floor are in unit; ratio is control over
// floor unless the benchmark defines it otherwise (a share, CPU over
// wall); goal is the largest ratio that meets the aim.
struct FloorFigures {
  double control = 0;
  double floor = 0;
  double ratio = 0;
  double goal = 0;
  const char* unit = "";
};

// Sets the counters the table reads; counters already set (details such as
// a host's share) are kept and listed beside the row.
void ReportAgainstFloor(benchmark::State& state, const FloorFigures& figures);
// control / floor, or 0 when the floor is 0.
double Ratio(double control, double floor);

struct FloorRow {
  std::string benchmark;
  std::string unit;
  double control = 0, floor = 0, ratio = 0, goal = 0;
  std::map<std::string, double> details;
  std::string error;  // empty unless the benchmark failed
};

// The console output as usual, plus the rows. With repetitions the median
// of each figure stands for the benchmark.
class FloorTableReporter final : public benchmark::ConsoleReporter {
 public:
  explicit FloorTableReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override;

  const std::vector<FloorRow>& rows() const { return rows_; }
  bool anyFailed() const;
  // The table as text, one row a line under a heading.
  std::string Table() const;
  // {"machine": {...}, "benchmarks": [row, ...]}, one row a line.
  std::string Json() const;

 private:
  std::vector<FloorRow> rows_;
};

}  // namespace bench
