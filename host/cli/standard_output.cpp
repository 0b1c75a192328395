/*
 * Flushes std::cout first, since its bytes may pass through stdout, then stdout itself, and turns
 * a failure of either into exit status 1.
 */
#include "host/cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace host {

std::optional<std::string> StandardOutputFailure() {
  // Cleared so that the reason read after the flushes is not left over from an earlier call.
  errno = 0;
  std::cout.flush();
  const bool streamFailed = !std::cout;
  const bool flushFailed = std::fflush(stdout) != 0;
  const int reason = errno;
  if (!streamFailed && !flushFailed && !std::ferror(stdout)) return std::nullopt;
  return reason != 0 ? std::string(std::strerror(reason)) : std::string();
}

int FinishStandardOutput(const char* command, int status) {
  const std::optional<std::string> failure = StandardOutputFailure();
  if (!failure) return status;
  std::fprintf(stderr, "tolvex3d%s%s: cannot write to standard output%s%s\n", command ? " " : "", command ? command : "",
               failure->empty() ? "" : ": ", failure->c_str());
  return 1;
}

}  // namespace host
