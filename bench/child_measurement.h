// Measurements that need a process of their own: the time from a cold
// start and the resident memory of a view are only meaningful before
// anything else has run in the process. The suite runs itself again as a
// child with --tolvex_child=NAME; the child makes the one measurement and
// prints its figures, one "value name" a line, on standard output (names
// may hold blanks).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace bench {

using Figures = std::map<std::string, double>;
// A measurement answers its figures, or throws std::runtime_error.
using ChildMeasurement = std::function<Figures()>;

// Registers a measurement under name; returns true so it can initialise a
// namespace-scope constant.
bool RegisterChildMeasurement(const std::string& name, ChildMeasurement measurement);

// In the child: runs the named measurement and prints its figures. The
// process's exit status: 0, or 1 with the reason on standard error.
int RunChildMeasurement(const std::string& name);

// In the suite: starts this executable as a child for the named
// measurement and waits for it. Its figures, or nothing with the reason
// in *error.
std::optional<Figures> MeasureInChild(const std::string& name, std::string* error);

}  // namespace bench
