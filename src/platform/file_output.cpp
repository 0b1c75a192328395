#include "platform/file_output.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

// As many links as the kernel follows in one path (Linux's MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// What a path names once its links are followed.
struct Target {
  std::string path;
  bool exists = false;
  struct stat info {};
};

std::string Describe(const std::string& path, int errorNumber) {
  return "cannot write " + path + ": " + std::strerror(errorNumber);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Finds what path names. Something other than a regular file is opened by
// the path itself, the system following the links: that also reaches the
// kernel's own links (/dev/stdout through /proc/self/fd/1 to "pipe:[...]"),
// whose text names nothing. A regular file, or nothing, is to be replaced,
// so the name to replace is found by following the links one by one, only
// at the last step of the path (folders on the way may be links too, and
// stay as the system resolves them). 0 or the error number.
int Resolve(const std::string& path, Target* target) {
  target->path = path;
  if (stat(path.c_str(), &target->info) == 0 && !S_ISREG(target->info.st_mode)) {
    target->exists = true;
    return 0;
  }
  for (int links = 0;; ++links) {
    if (lstat(target->path.c_str(), &target->info) != 0) {
      if (errno != ENOENT) return errno;
      target->exists = false;
      return 0;
    }
    if (!S_ISLNK(target->info.st_mode)) {
      target->exists = true;
      return 0;
    }
    if (links == kMaxLinks) return ELOOP;
    std::vector<char> text(static_cast<std::size_t>(target->info.st_size > 0 ? target->info.st_size : 255) + 1);
    const ssize_t length = readlink(target->path.c_str(), text.data(), text.size());
    if (length < 0) return errno;
    // A link that grew since lstat: read it again.
    if (static_cast<std::size_t>(length) == text.size()) {
      --links;
      continue;
    }
    const std::string to(text.data(), static_cast<std::size_t>(length));
    if (to.empty()) return ENOENT;
    target->path = to.front() == '/' ? to : FolderOf(target->path) + "/" + to;
  }
}

// Resolve, then what any writer would refuse: a folder, and a file or
// device this process may not write (a read-only file is not replaced just
// because its folder would allow it). 0 or the error number.
int ResolveWritable(const std::string& path, Target* target) {
  if (const int e = Resolve(path, target)) return e;
  if (target->exists && S_ISDIR(target->info.st_mode)) return EISDIR;
  if (NameOf(target->path).empty()) return EISDIR;
  if (target->exists && faccessat(AT_FDCWD, target->path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// Gives the new file the old one's owner and group where the process may
// (a privileged one); for others the new file stays theirs, as any editor's
// would. False only for a real failure.
bool TakeOwnerOf(int fd, const struct stat& old) {
  struct stat created {};
  if (fstat(fd, &created) != 0) return false;
  if (created.st_uid == old.st_uid && created.st_gid == old.st_gid) return true;
  return fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A library must not let a pipe whose reader has gone kill the whole
// process: SIGPIPE is held while writing to something that is not a
// regular file, and a signal raised by those writes is taken back (the
// write itself reports EPIPE).
class SigpipeHold {
 public:
  SigpipeHold() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeHold() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t saved_{};
  bool wasPending_ = false;
};

}  // namespace

std::optional<OutputFile> OutputFile::Open(const std::string& path, std::string* error) {
  Target target;
  if (const int e = ResolveWritable(path, &target)) {
    *error = Describe(path, e);
    return std::nullopt;
  }
  if (target.exists && !S_ISREG(target.info.st_mode)) {
    // O_NOCTTY: writing to a terminal must not make it ours.
    const int fd = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      *error = Describe(path, errno);
      return std::nullopt;
    }
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode)) return OutputFile(fd, path, target.path, "");
    // A regular file took its place since the stat: that one is replaced in
    // turn, found anew through its links.
    close(fd);
    int e = ResolveWritable(path, &target);
    if (e == 0 && target.exists && !S_ISREG(target.info.st_mode)) e = EAGAIN;
    if (e != 0) {
      *error = Describe(path, e);
      return std::nullopt;
    }
  }
  // Hidden, and in the target's own folder so that the rename stays on one
  // file system.
  std::string temporary = FolderOf(target.path) + "/." + NameOf(target.path) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Describe(path, errno);
    return std::nullopt;
  }
  OutputFile file(fd, path, target.path, temporary);
  if (target.exists && !TakeOwnerOf(fd, target.info)) {
    *error = Describe(path, errno);
    return std::nullopt;
  }
  if (fchmod(fd, target.exists ? target.info.st_mode & 0777 : NewFileMode()) != 0) {
    *error = Describe(path, errno);
    return std::nullopt;
  }
  return file;
}

OutputFile::OutputFile(int fd, std::string path, std::string target, std::string temporary)
    : fd_(fd), path_(std::move(path)), target_(std::move(target)), temporary_(std::move(temporary)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      error_(std::move(other.error_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, {});
    error_ = std::move(other.error_);
  }
  return *this;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

void OutputFile::Fail(int errorNumber) {
  error_ = Describe(path_, errorNumber);
  Discard();
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  std::optional<SigpipeHold> hold;
  if (temporary_.empty()) hold.emplace();
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = write(fd_, bytes + done, size - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      // write() returning 0 for a non-empty request takes nothing, ever.
      Fail(wrote < 0 ? errno : EIO);
      return false;
    }
  }
  return true;
}

bool OutputFile::Seek(std::int64_t offset) {
  if (fd_ < 0 || !seekable()) return false;
  if (offset < 0 || lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    Fail(offset < 0 ? EINVAL : errno);
    return false;
  }
  return true;
}

bool OutputFile::Commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "cannot write " + path_ + ": already closed";
    return false;
  }
  const bool inPlace = temporary_.empty();
  // Synced before the rename, so that a crash cannot leave the name on an
  // empty file; a block device keeps what it is given only once synced.
  // Pipes and character devices cannot be synced, and say so.
  if (fsync(fd_) != 0 && !(inPlace && (errno == EINVAL || errno == EROFS || errno == ENOTSUP))) {
    Fail(errno);
    return false;
  }
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0 || (!inPlace && rename(temporary_.c_str(), target_.c_str()) != 0)) {
    Fail(errno);
    return false;
  }
  temporary_.clear();
  return true;
}

bool WriteOutputFile(const std::string& path, const void* data, std::size_t size, std::string* error) {
  std::optional<OutputFile> file = OutputFile::Open(path, error);
  if (!file) return false;
  if (file->Write(data, size) && file->Commit()) return true;
  *error = file->error();
  return false;
}

bool CanWriteOutput(const std::string& path, std::string* error) {
  Target target;
  int e = ResolveWritable(path, &target);
  if (e == 0 && (!target.exists || S_ISREG(target.info.st_mode))) {
    // A regular file is replaced, not written: its folder must take a new
    // file.
    struct stat folder {};
    const std::string folderPath = FolderOf(target.path);
    if (stat(folderPath.c_str(), &folder) != 0) {
      e = errno;
    } else if (!S_ISDIR(folder.st_mode)) {
      e = ENOTDIR;
    } else if (faccessat(AT_FDCWD, folderPath.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      e = errno;
    }
  }
  if (e == 0) return true;
  *error = Describe(path, e);
  return false;
}

}  // namespace platform
