// A host that records every import callback call as one line of text, in
// call order, for comparison with the calls a test expects.
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/database_import.h"
#include "process_state/host_callbacks.h"

namespace import_testing {

// Lines of the form
//   waypoint 1 -0.5 name=[..] text=[..] hs=[..] category=[..]
//   start 7 [text]
//   point 1 2
//   end 8
// with doubles in their shortest round-trip form.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Run inside every callback after it is recorded; empty unless a test sets it.
inline std::function<void()>& DuringCallback() {
  static std::function<void()> action;
  return action;
}

inline std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

inline void Record(std::string line) {
  Calls().push_back(std::move(line));
  if (DuringCallback()) DuringCallback()();
}

inline void OnWaypoint(double x, double y, const char* name, const char* text, const char* hs, const char* category) {
  Record("waypoint " + Number(x) + " " + Number(y) + " name=[" + name + "] text=[" + text + "] hs=[" + hs +
         "] category=[" + category + "]");
}
inline void OnStartRoute(std::int32_t value, const char* text) {
  Record("start " + std::to_string(value) + " [" + text + "]");
}
inline void OnRoutePoint(double x, double y) { Record("point " + Number(x) + " " + Number(y)); }
inline void OnEndRoute(std::int32_t value) { Record("end " + std::to_string(value)); }

inline process_state::HostCallbacks RecordingCallbacks() {
  process_state::HostCallbacks callbacks;
  callbacks.waypoint = &OnWaypoint;
  callbacks.startRoute = &OnStartRoute;
  callbacks.routeInternalPoint = &OnRoutePoint;
  callbacks.endRoute = &OnEndRoute;
  return callbacks;
}

// Runs one import with the recording callbacks and returns its calls.
inline std::vector<std::string> ImportCalls() {
  Calls().clear();
  dbimport::DatabaseImport(RecordingCallbacks(), "ignored");
  return Calls();
}

// The text a waypoint's line shows for a waypoint without any texts.
inline std::string BareWaypoint(double x, double y, std::int32_t number) {
  return "waypoint " + Number(x) + " " + Number(y) + " name=[] text=[" + std::to_string(number) +
         "#@#] hs=[] category=[]";
}

}  // namespace import_testing
