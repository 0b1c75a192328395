#include "support/peak_memory.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// VmHWM of a live process, in bytes; 0 when it cannot be read.
double HighWaterMark(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    double kilobytes = 0;
    words >> kilobytes;
    return kilobytes * 1024.0;
  }
  return 0;
}

pid_t WaitFor(pid_t pid, int* status) {
  pid_t got;
  while ((got = waitpid(pid, status, 0)) < 0 && errno == EINTR) {
  }
  return got;
}

}  // namespace

std::optional<PeakRun> RunForPeakMemory(const std::vector<std::string>& words, std::string* error) {
  std::string folder = (std::filesystem::temp_directory_path() / "tolvex3d-peak-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    *error = "no temporary folder";
    return std::nullopt;
  }
  const std::string outPath = folder + "/out", errPath = folder + "/err";
  // Everything the child needs is made before the fork: the parent may
  // have threads, so the child only calls what is safe after a fork.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = in < 0 || out < 0 || err < 0 ? -1 : fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  for (const int fd : {in, out, err})
    if (fd >= 0) close(fd);

  std::optional<PeakRun> run;
  if (pid < 0) *error = "cannot start " + words[0];
  int status = 0;
  // The first stop is the exec; from there the child stops once more, at
  // its exit, and is killed should this process go first.
  if (pid > 0 && WaitFor(pid, &status) == pid && WIFSTOPPED(status)) {
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    run.emplace();
    while (WaitFor(pid, &status) == pid && WIFSTOPPED(status)) {
      int signal = WSTOPSIG(status);
      if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
        run->peakBytes = HighWaterMark(pid);
        signal = 0;
      } else if (signal == SIGTRAP) {
        signal = 0;
      }
      ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    run->status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    run->out = ReadWhole(outPath);
    run->err = ReadWhole(errPath);
    if (run->peakBytes == 0) {
      *error = "the peak memory of " + words[0] + " could not be read";
      run.reset();
    }
  } else if (pid > 0) {
    // No exec stop: the program could not be run (its exit 127), or
    // tracing is not allowed here.
    *error = (WIFEXITED(status) ? "cannot start " : "cannot follow ") + words[0];
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
      kill(pid, SIGKILL);
      WaitFor(pid, &status);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return run;
}

}  // namespace testing_support
