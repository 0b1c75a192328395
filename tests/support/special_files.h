// Special files that a test makes in its own folder, so that no test ever
// writes to the machine's own /dev/null or /dev/full: device nodes with
// those numbers, and a named pipe with a reader on a thread.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace testing_support {

struct DeviceNumbers {
  unsigned major, minor;
};
// Character devices 1,3 and 1,7: writes vanish / fail with ENOSPC.
constexpr DeviceNumbers kNullDevice{1, 3};
constexpr DeviceNumbers kFullDevice{1, 7};

// Makes a character device node at path. Empty on success, else why it
// could not be made (no privilege, or a file system that ignores devices),
// for GTEST_SKIP.
inline std::string MakeDeviceNode(const std::string& path, DeviceNumbers numbers) {
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(numbers.major, numbers.minor)) != 0)
    return "cannot make a device node here (" + std::string(std::strerror(errno)) + ")";
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const std::string why = "a device node here cannot be opened (" + std::string(std::strerror(errno)) + ")";
    unlink(path.c_str());
    return why;
  }
  close(fd);
  return {};
}

inline bool IsCharacterDevice(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// Makes a named pipe at path and reads it to its end on a thread, as a
// consumer process would. The reader holds the pipe open until a writer
// has come and gone.
class PipeReader {
 public:
  explicit PipeReader(const std::string& path) : path_(path) {
    made_ = mkfifo(path.c_str(), 0600) == 0;
    if (made_) thread_ = std::thread([this] { ReadAll(); });
  }
  ~PipeReader() { Join(); }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  bool made() const { return made_; }
  // Everything read, once the writer has closed. A writer that never came
  // is stood in for, so that a failed test does not hang here.
  const std::string& Bytes() {
    Join();
    return bytes_;
  }

 private:
  void ReadAll() {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      done_ = true;
      return;
    }
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) {
        bytes_.append(buffer, static_cast<std::size_t>(got));
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    close(fd);
    done_ = true;
  }
  void Join() {
    if (!thread_.joinable()) return;
    // Opening succeeds only once the reader waits in open(); a writer that
    // opens and closes then ends its wait with an empty read.
    while (!done_) {
      const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
  }

  std::string path_;
  bool made_ = false;
  std::string bytes_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace testing_support
