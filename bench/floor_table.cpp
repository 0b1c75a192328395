/*
 * Turns benchmark counters into the suite's closing table and its JSON. ReportAgainstFloor leaves
 * the figures in a benchmark's state under four fixed counter names; ReportRuns later finds them
 * under the same names and keeps one row for each benchmark. Table and Json only read those rows,
 * so they are complete only after the benchmarks have run.
 */
#include "bench/floor_table.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "host/cli/json_lines.h"

namespace bench {

namespace {

constexpr const char* kControl = "control";
constexpr const char* kFloor = "floor";
constexpr const char* kRatio = "ratio";
constexpr const char* kGoal = "goal";

bool IsFigure(const std::string& name) {
  return name == kControl || name == kFloor || name == kRatio || name == kGoal;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Three significant digits or more, whatever the size.
std::string Figure(double value) {
  // The size is judged before rounding: 123.4 gives 123, 12.34 gives 12.3 and 0.012345 gives
  // 0.0123.
  const double magnitude = std::abs(value);
  if (magnitude >= 100) return Format("%.0f", value);
  if (magnitude >= 10) return Format("%.1f", value);
  if (magnitude >= 1) return Format("%.2f", value);
  return Format("%.3g", value);
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

double Ratio(double control, double floor) { return floor != 0 ? control / floor : 0; }

void ReportAgainstFloor(benchmark::State& state, const FloorFigures& figures) {
  state.counters[kControl] = figures.control;
  state.counters[kFloor] = figures.floor;
  state.counters[kRatio] = figures.ratio;
  state.counters[kGoal] = figures.goal;
  // Counters hold numbers only, so the unit travels as the label, which ReportRuns reads back.
  state.SetLabel(figures.unit);
}

void FloorTableReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Other aggregates, such as the mean, are dropped. Single repetitions pass, and the median,
    // coming later under the same run name, takes their place.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    FloorRow row;
    row.benchmark = run.run_name.str();
    // The error is looked at before the counters, since a benchmark that stops early may never
    // have set them, and at() throws on a missing one.
    if (run.error_occurred) {
      row.error = run.error_message.empty() ? "failed" : run.error_message;
    } else {
      // The goal counter marks a benchmark measured against a floor; without it a run gets no row.
      if (run.counters.count(kGoal) == 0) continue;
      row.unit = run.report_label;
      row.control = run.counters.at(kControl);
      row.floor = run.counters.at(kFloor);
      row.ratio = run.counters.at(kRatio);
      row.goal = run.counters.at(kGoal);
      for (const auto& [name, counter] : run.counters)
        if (!IsFigure(name)) row.details[name] = counter.value;
    }
    // A median replaces the repetitions it sums up.
    const auto same = std::find_if(rows_.begin(), rows_.end(),
                                   [&](const FloorRow& r) { return r.benchmark == row.benchmark; });
    if (same != rows_.end()) {
      *same = row;
    } else {
      rows_.push_back(row);
    }
  }
}

bool FloorTableReporter::anyFailed() const {
  // A missed goal is no failure here; only a row that holds an error counts.
  return std::any_of(rows_.begin(), rows_.end(), [](const FloorRow& r) { return !r.error.empty(); });
}

std::string FloorTableReporter::Table() const {
  // Nine is the length of the column's own heading.
  std::size_t nameWidth = 9;
  for (const FloorRow& r : rows_) nameWidth = std::max(nameWidth, r.benchmark.size());
  std::string out = Padded("benchmark", nameWidth) + "  " + Padded("control", 14) + Padded("floor", 14) +
                    Padded("ratio", 8) + Padded("goal", 10) + "\n";
  for (const FloorRow& r : rows_) {
    out += Padded(r.benchmark, nameWidth) + "  ";
    if (!r.error.empty()) {
      out += "FAILED: " + r.error + "\n";
      continue;
    }
    const std::string unit = r.unit.empty() ? "" : " " + r.unit;
    // The verdict compares the unrounded figures: a ratio of 1.052 against a goal of 1.05 prints
    // as 1.05 and still reads NOT MET.
    out += Padded(Figure(r.control) + unit, 14) + Padded(Figure(r.floor) + unit, 14) + Padded(Figure(r.ratio), 8) +
           Padded("<= " + Figure(r.goal), 10) + (r.ratio <= r.goal ? "met" : "NOT MET");
    for (const auto& [name, value] : r.details) out += "  " + name + " " + Figure(value);
    out += "\n";
  }
  return out;
}

std::string FloorTableReporter::Json() const {
  host::JsonLine machine;
  machine.Integer("cpus", std::thread::hardware_concurrency());
  const benchmark::CPUInfo& cpu = benchmark::CPUInfo::Get();
  machine.Number("mhz", cpu.cycles_per_second / 1e6);
  if (!cpu.load_avg.empty()) machine.Number("load_average", cpu.load_avg.front());
  std::string out = "{\"machine\": " + machine.str() + ",\n\"benchmarks\": [";
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const FloorRow& r = rows_[i];
    host::JsonLine row;
    row.Text("benchmark", r.benchmark);
    if (!r.error.empty()) {
      row.Text("error", r.error);
    } else {
      row.Text("unit", r.unit).Number("control", r.control).Number("floor", r.floor).Number("ratio", r.ratio);
      row.Number("goal", r.goal).Bool("met", r.ratio <= r.goal);
      for (const auto& [name, value] : r.details) row.Number(name, value);
    }
    // The separator goes before a row, so no comma trails the last one and an empty list still
    // closes as valid JSON.
    out += (i ? ",\n" : "\n") + row.str();
  }
  return out + "\n]}\n";
}

}  // namespace bench
