/*
 * Opens a grid file and owns its descriptor until destruction. The kind is checked by path before
 * opening and again on the open descriptor, and a size is kept for regular files only. A move
 * leaves -1 behind, which tells the destructor that there is nothing to close.
 */
#include "region/grid_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "region/grid_error.h"

namespace host {

namespace {

// Why a file of this kind cannot be a grid; null for the kinds read.
const char* RefusedKind(mode_t mode) {
  if (S_ISREG(mode) || S_ISFIFO(mode)) return nullptr;
  if (S_ISDIR(mode)) return "is a directory, not a grid file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a grid file";
  if (S_ISSOCK(mode)) return "is a socket, not a grid file";
  return "is neither a regular file nor a stream";
}

}  // namespace

GridFile GridFile::Open(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    throw GridError(path + ": cannot open the grid file: " + std::strerror(errno));
  }
  if (const char* refused = RefusedKind(info.st_mode)) throw GridError(path + ": " + refused);
  int fd = -1;
  do {
    // Waiting for a stream's writer can be interrupted by a signal, hence the retry on EINTR.
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw GridError(path + ": cannot open the grid file: " + std::strerror(errno));
  // Owned from here on, so the throws below close the descriptor.
  GridFile file(fd, std::nullopt);
  // The path may have been replaced between the look and the open.
  if (fstat(fd, &info) != 0) throw GridError(path + ": cannot read the grid file: " + std::strerror(errno));
  if (const char* refused = RefusedKind(info.st_mode)) throw GridError(path + ": " + refused);
  if (S_ISREG(info.st_mode)) file.size_ = static_cast<std::uint64_t>(info.st_size);
  return file;
}

GridFile::GridFile(GridFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

GridFile& GridFile::operator=(GridFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak.
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

GridFile::~GridFile() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace host
