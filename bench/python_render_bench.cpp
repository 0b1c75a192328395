// A render from Python against the command line's: the default sample
// view at 1200 x 600, drawn by tolvex3d.View(...).render() in an
// interpreter that has imported the package (a new view each time, as each
// run of the program makes a new control), against the wall time of a
// whole "tolvex3d render --out" run, its start and its PNG included. The
// aim: a render from Python costs no more than the command line's, a
// ratio of at most 1. Medians of several runs; saving the view from
// Python is shown beside them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/floor_table.h"
#include "bench/run_options.h"

extern char** environ;

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The wall time of one run of the command line's render, or a negative
// value when it failed.
double TimedCliRender(const std::string& out) {
  std::vector<std::string> words{TOLVEX_BENCH_CLI, "render", "--out", out};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Median seconds of a render and of a save from Python, as the script
// prints them; empty when the interpreter failed.
std::vector<double> PythonFigures(int runs, const std::string& out) {
  const std::string script =
      "import statistics, time, tolvex3d\n"
      "terrain = tolvex3d.Terrain.sample()\n"
      "tolvex3d.View(terrain).render()\n"  // the process's graphics start, which the CLI pays each run
      "def timed(work):\n"
      "    times = []\n"
      "    for _ in range(" +
      std::to_string(runs) +
      "):\n"
      "        start = time.perf_counter(); work(); times.append(time.perf_counter() - start)\n"
      "    return statistics.median(times)\n"
      "print(timed(lambda: tolvex3d.View(terrain).render()))\n"
      "print(timed(lambda: tolvex3d.View(terrain).save('" +
      out + "')))\n";
  const std::string command = std::string("PYTHONPATH=") + TOLVEX_BENCH_PYTHONPATH + " " + TOLVEX_BENCH_PYTHON +
                              " -c \"$TOLVEX_BENCH_SCRIPT\" 2>/dev/null";
  setenv("TOLVEX_BENCH_SCRIPT", script.c_str(), 1);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::vector<double> figures;
  double value = 0;
  while (std::fscanf(pipe, "%lf", &value) == 1) figures.push_back(value);
  const int status = pclose(pipe);
  unsetenv("TOLVEX_BENCH_SCRIPT");
  if (status != 0 || figures.size() != 2) return {};
  return figures;
}

void BM_PythonRenderAgainstCli(benchmark::State& state) {
  const int runs = bench::Quick() ? 1 : 5;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tolvex-bench-python";
  std::filesystem::create_directories(folder);
  std::vector<double> python;
  double cli = 0;
  for (auto _ : state) {
    std::vector<double> cliRuns;
    for (int i = 0; i < runs; ++i) {
      const double seconds = TimedCliRender((folder / "cli.png").string());
      if (seconds < 0) {
        state.SkipWithError("tolvex3d render failed");
        return;
      }
      cliRuns.push_back(seconds);
    }
    cli = Median(cliRuns);
    python = PythonFigures(runs, (folder / "python.png").string());
    if (python.empty()) {
      state.SkipWithError("the Python package failed to draw");
      return;
    }
  }
  std::filesystem::remove_all(folder);
  state.counters["save from Python s"] = python[1];
  bench::ReportAgainstFloor(state, {python[0], cli, bench::Ratio(python[0], cli), 1.0, "s"});
}
BENCHMARK(BM_PythonRenderAgainstCli)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
