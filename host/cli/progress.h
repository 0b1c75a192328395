// Progress of a long run of steps on standard error (or any stream): on a
// terminal, one line redrawn in place with a bar, the steps done and in
// all, and the time left; otherwise one line at every tenth of the way, so
// a log stays short.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace host {

class Progress {
 public:
  // label opens every line ("flythrough"), unit names the steps ("frames");
  // a total below 1 counts as 1. out must outlive the object.
  Progress(std::string label, std::string unit, long long total, std::FILE* out, bool terminal);

  // done steps of total are finished.
  void Update(long long done);
  // Ends the terminal's line.
  void Finish();

 private:
  std::string label_;
  std::string unit_;
  long long total_;
  std::FILE* out_;
  bool terminal_;
  int tenthsShown_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Whether the stream is a terminal.
bool IsTerminal(std::FILE* stream);

}  // namespace host
