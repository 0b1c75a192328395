// tolvex3d: the reference host of the Tolvex3D control.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/cli/standard_output.h"
#include "host/commands.h"
#include "platform/printable_text.h"

// Read by LeakSanitizer in the sanitizer build, unused otherwise. The
// window module that "view" loads keeps D-Bus's process-wide state through
// SDL (screen saver and input method services) until exit, as D-Bus asks
// of a library; it is not ours to free. In the program, as the runtime
// reads it at start-up, before any module is loaded. Visible, so the
// runtime finds it despite hidden visibility.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

void PrintHelp() {
  std::printf("usage: tolvex3d COMMAND [options]\n\ncommands:\n");
  for (const host::Command& c : host::Commands()) std::printf("  %-10s %s\n", c.name, c.summary);
  std::printf("\n'tolvex3d COMMAND --help' describes a command.\n");
}

// Errors quote file contents and arguments, which must not reach the
// terminal as control codes.
void Report(const host::Command& c, const std::exception& e) {
  std::fprintf(stderr, "tolvex3d %s: %s\n", c.name, platform::PrintableText(e.what()).c_str());
}

int Run(const host::Command& c, const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::printf("%s", c.usage);
      return 0;
    }
  }
  try {
    return c.run(args);
  } catch (const host::UsageError& e) {
    Report(c, e);
    return 2;
  } catch (const std::exception& e) {
    Report(c, e);
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fprintf(stderr, "tolvex3d: missing command (see tolvex3d --help)\n");
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp();
    return host::FinishStandardOutput(nullptr, 0);
  }
  for (const host::Command& c : host::Commands()) {
    if (args[0] != c.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    return host::FinishStandardOutput(c.name, Run(c, rest));
  }
  std::fprintf(stderr, "tolvex3d: unknown command '%s' (see tolvex3d --help)\n",
               platform::PrintableText(args[0]).c_str());
  return 2;
}
