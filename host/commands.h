// The host's subcommands. Each takes the arguments after its name and
// returns the process exit status; a bad command line throws UsageError.
#pragma once

#include <string>
#include <vector>

namespace host {

struct Command {
  const char* name;
  const char* summary;  // one line for "tolvex3d --help"
  const char* usage;    // the full text for "tolvex3d COMMAND --help"
  int (*run)(const std::vector<std::string>& args);
};

// All commands, in the order --help lists them.
const std::vector<Command>& Commands();

}  // namespace host
