// tolvex3d: the reference host of the Tolvex3D control.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"

namespace {

void PrintHelp() {
  std::printf("usage: tolvex3d COMMAND [options]\n\ncommands:\n");
  for (const host::Command& c : host::Commands()) std::printf("  %-10s %s\n", c.name, c.summary);
  std::printf("\n'tolvex3d COMMAND --help' describes a command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintHelp();
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp();
    return 0;
  }
  for (const host::Command& c : host::Commands()) {
    if (args[0] != c.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const std::string& a : rest) {
      if (a == "--help" || a == "-h") {
        std::printf("%s", c.usage);
        return 0;
      }
    }
    try {
      return c.run(rest);
    } catch (const host::UsageError& e) {
      std::fprintf(stderr, "tolvex3d %s: %s\n", c.name, e.what());
      return 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tolvex3d %s: %s\n", c.name, e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "tolvex3d: unknown command '%s' (see tolvex3d --help)\n", args[0].c_str());
  return 2;
}
