/*
 * Times the flythrough command inside this process and works out what one further frame costs.
 * Both runs share the path and the output arguments and differ only in their frame limit; a run
 * that returns a non-zero status throws instead of giving a time.
 */
#include "bench/flythrough_run.h"

#include <chrono>
#include <stdexcept>

#include "host/commands.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(const std::vector<std::string>& args) {
  for (const host::Command& command : host::Commands()) {
    if (std::string(command.name) != "flythrough") continue;
    const Clock::time_point start = Clock::now();
    if (command.run(args) != 0) throw std::runtime_error("flythrough failed");
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  throw std::runtime_error("no flythrough command");
}

}  // namespace

double FlythroughFrameMs(const TempFolder& folder, const std::vector<std::string>& output, long long extra) {
  const std::string path = folder.Write("walk.txt", "20250 20250\n20250 22250\n21250 22250\n");
  std::vector<std::string> args = {"--path", path, "--size", "1200x600", "--fps", "25", "--overwrite"};
  args.insert(args.end(), output.begin(), output.end());
  const auto run = [&](long long frames) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--max-frames", std::to_string(frames)});
    return Milliseconds(all);
  };
  const double one = run(1);
  // With extra at 100, runs of 500 ms and 2500 ms give 2000 / 100 = 20 ms a frame; extra must not
  // be zero.
  return (run(1 + extra) - one) / static_cast<double>(extra);
}

}  // namespace bench
