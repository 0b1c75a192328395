// Runs a host command in the test's own process as main would, with
// standard input given and standard output and error captured.
#pragma once

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/commands.h"

namespace testing_support {

struct CommandOutput {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs "tolvex3d NAME ARGS"; a UsageError or other exception the command
// throws passes through, the streams restored.
inline CommandOutput RunCommand(const std::string& name, const std::vector<std::string>& args,
                                const std::string& input = "") {
  const host::Command* command = nullptr;
  for (const host::Command& c : host::Commands()) {
    if (name == c.name) command = &c;
  }
  if (command == nullptr) throw std::logic_error("no command " + name);
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* const savedIn = std::cin.rdbuf(in.rdbuf());
  std::streambuf* const savedOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const savedErr = std::cerr.rdbuf(err.rdbuf());
  struct Restore {
    std::streambuf *in, *out, *err;
    ~Restore() {
      std::cin.rdbuf(in);
      std::cout.rdbuf(out);
      std::cerr.rdbuf(err);
    }
  } restore{savedIn, savedOut, savedErr};
  CommandOutput result;
  result.status = command->run(args);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace testing_support
