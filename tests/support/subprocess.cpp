/*
 * Starts a child with its output going to two files rather than pipes, so a child that writes a
 * lot never blocks on a slow reader. running() is the one place that reaps: it polls waitpid and
 * stores the decoded status, after which the pid is neither waited for nor signalled again. Wait,
 * Terminate and the destructor all build on it, and Run wraps one whole lifetime.
 */
#include "support/subprocess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// The process id keeps test programs running side by side apart; the atomic counter does the same
// for calls within one process.
std::string TempPath(const char* what) {
  static std::atomic<int> counter{0};
  return testing::TempDir() + "subprocess_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "." +
         what;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Exit code 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

}  // namespace

std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** e = environ; *e; ++e) result.emplace_back(*e);
  for (const std::string& change : changes) {
    // The '=' belongs to the prefix so that changing PATH leaves PATHEXT alone. Old entries go
    // first, so the last change to a name wins.
    const std::string prefix = change.substr(0, change.find('=')) + "=";
    std::erase_if(result, [&prefix](const std::string& entry) { return entry.compare(0, prefix.size(), prefix) == 0; });
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

Subprocess::Subprocess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       int keepFd)
    : outPath_(TempPath("out")), errPath_(TempPath("err")) {
  // Local copies, because argp and envp point into these strings and must stay valid until the
  // spawn call returns.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChangedEnvironment(environment);
  std::vector<char*> argp = Pointers(args), envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Everything else the test holds open stays out of the child.
  for (int fd = 3; fd < 64; ++fd)
    if (fd != keepFd && fcntl(fd, F_GETFD) != -1) posix_spawn_file_actions_addclose(&actions, fd);
  // The call returns an error number instead of setting errno. The pid is unspecified after a
  // failure, so it is put back to -1, which running() takes as not started.
  if (posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Subprocess::~Subprocess() {
  if (running()) {
    kill(pid_, SIGKILL);
    Wait(std::chrono::seconds(10));
  }
  std::remove(outPath_.c_str());
  std::remove(errPath_.c_str());
}

bool Subprocess::running() {
  if (pid_ < 0 || status_) return false;
  int waitStatus = 0;
  // With WNOHANG the result is 0 while the child still runs, so only a match with the pid carries
  // a status.
  if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) status_ = StatusOf(waitStatus);
  return !status_;
}

std::optional<int> Subprocess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return status_;
}

void Subprocess::Terminate() {
  if (!running()) return;
  kill(pid_, SIGTERM);
  Wait(std::chrono::seconds(5));
}

std::string Subprocess::out() const { return ReadAll(outPath_); }
std::string Subprocess::err() const { return ReadAll(errPath_); }

RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              std::chrono::milliseconds timeout) {
  Subprocess child(argv, environment);
  RunResult result;
  // At the time limit this gives -1 and the child is killed when it goes out of scope. Its output
  // is read before that, since the destructor deletes the files.
  result.status = child.Wait(timeout).value_or(-1);
  result.out = child.out();
  result.err = child.err();
  return result;
}

}  // namespace testing_support
