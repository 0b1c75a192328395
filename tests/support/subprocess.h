// Child processes for tests that drive real programs (the tolvex3d binary,
// an X server, xdotool): started with posix_spawn, standard output and
// error kept in files, stopped by their own pid.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class Subprocess {
 public:
  // Starts argv[0], searched in PATH, with the test's environment changed
  // by environment: "NAME=VALUE" sets, "NAME" alone removes. keepFd, when
  // not -1, is left open in the child. Standard input is empty. running()
  // is false when the program could not be started.
  explicit Subprocess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                      int keepFd = -1);
  // Kills the child if it still runs, and reaps it.
  ~Subprocess();
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit status (128 + the signal for a child killed by one), or empty
  // when the child still runs after timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Asks the child to stop (SIGTERM) and waits for it a little.
  void Terminate();

  std::string out() const;
  std::string err() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string outPath_;
  std::string errPath_;
};

struct RunResult {
  int status = -1;  // -1: still running at the time limit, and killed
  std::string out;
  std::string err;
};

// This process's environment changed by changes: "NAME=VALUE" sets,
// "NAME" alone removes.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes);
// texts' characters as an exec call takes them, null-terminated; valid
// while texts stays as it is.
std::vector<char*> Pointers(std::vector<std::string>& texts);

// Runs a program to its end, for at most timeout.
RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace testing_support
