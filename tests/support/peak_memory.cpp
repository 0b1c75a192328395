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

#include "support/mapped_files.h"
#include "support/subprocess.h"

namespace testing_support {

namespace {

// The child's exit when it cannot be traced.
constexpr int kCannotTrace = 125;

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

PeakRun RunForPeakMemory(const std::vector<std::string>& words, const std::vector<std::string>& environment) {
  PeakRun run;
  std::string folder = (std::filesystem::temp_directory_path() / "tolvex3d-peak-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    run.error = "no temporary folder";
    return run;
  }
  const std::string outPath = folder + "/out", errPath = folder + "/err";
  // Everything the child needs is made before the fork: the parent may
  // have threads, so the child only calls what is safe after a fork.
  std::vector<std::string> args = words, env = ChangedEnvironment(environment);
  const std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = in < 0 || out < 0 || err < 0 ? -1 : fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kCannotTrace);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  for (const int fd : {in, out, err})
    if (fd >= 0) close(fd);
  if (pid < 0) {
    run.error = "cannot start " + words[0];
  } else {
    // The first stop is the exec (and each further exec, for a program
    // that runs another); from there the child stops at its exit, and is
    // killed should this process go first.
    bool started = false;
    int status = 0;
    while (WaitFor(pid, &status) == pid && WIFSTOPPED(status)) {
      int signal = WSTOPSIG(status);
      if (!started) {
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
        started = true;
        signal = 0;
      } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
        run.peakBytes = HighWaterMark(pid);
        run.mappedFiles = MappedFiles(pid);
        signal = 0;
      } else if (signal == SIGTRAP) {
        signal = 0;
      }
      ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    run.traced = started || run.status != kCannotTrace;
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    if (!started) {
      run.error = run.traced ? "cannot start " + words[0] : "processes cannot be traced here";
    } else if (run.peakBytes == 0) {
      run.error = "the peak memory of " + words[0] + " could not be read";
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return run;
}

}  // namespace testing_support
