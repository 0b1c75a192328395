/*
 * Runs one named measurement in a fresh copy of this executable and brings its figures back
 * through a pipe. Measurements sit in a registry that both processes fill for themselves; the
 * child looks its name up there, prints the figures and exits. The suite reads the pipe to its
 * end, checks the exit status and only then parses the text.
 */
#include "bench/child_measurement.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <sstream>
#include <vector>

#include "bench/run_options.h"

extern char** environ;

namespace bench {

namespace {

// Built on first use, so namespace-scope constants in other source files can register during
// static initialisation, in whatever order those files come.
std::map<std::string, ChildMeasurement>& Registry() {
  static std::map<std::string, ChildMeasurement> measurements;
  return measurements;
}

Figures ParseFigures(const std::string& text) {
  Figures figures;
  std::istringstream lines(text);
  std::string name;
  double value = 0;
  while (lines >> value && std::getline(lines >> std::ws, name)) figures[name] = value;
  return figures;
}

}  // namespace

bool RegisterChildMeasurement(const std::string& name, ChildMeasurement measurement) {
  Registry()[name] = std::move(measurement);
  return true;
}

int RunChildMeasurement(const std::string& name) {
  const auto found = Registry().find(name);
  if (found == Registry().end()) {
    std::fprintf(stderr, "tolvex-bench: no measurement named %s\n", name.c_str());
    return 1;
  }
  try {
    // The measurement finishes before the first figure is printed, so one that throws prints none.
    // Seventeen significant digits bring a double back unchanged.
    for (const auto& [figure, value] : found->second()) std::printf("%.17g %s\n", value, figure.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolvex-bench: %s: %s\n", name.c_str(), e.what());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

std::optional<Figures> MeasureInChild(const std::string& name, std::string* error) {
  int out[2];
  if (pipe(out) != 0) {
    *error = "no pipe for the child";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::string self = "/proc/self/exe", which = "--tolvex_child=" + name, quick = "--quick";
  std::vector<char*> argv{self.data(), which.data()};
  if (Quick()) argv.push_back(quick.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the suite held its own write end open, the read below would never see the end of the
  // pipe.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    *error = "the child could not be started";
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  // Draining comes before waitpid: a child with more output than the pipe holds would otherwise
  // block while the suite waits for it.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "the child measuring " + name + " failed (its reason is on standard error)";
    return std::nullopt;
  }
  return ParseFigures(text);
}

}  // namespace bench
