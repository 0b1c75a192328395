/*
 * Reads regular files through a descriptor that one SharedFile owns at a time, with whole-file and
 * text reading built on top. OpenForReading obtains the descriptor, moves pass it on and leave -1
 * behind, and the destructor closes it. ReadTextFile runs the bytes that ReadWholeFile gathers
 * through TextModeView.
 */
#include "platform/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <limits>
#include <utility>

namespace platform {

namespace {
constexpr std::uint8_t kEndOfText = 0x1A;  // Ctrl+Z: text mode stops here
constexpr std::size_t kReadChunk = 64 * 1024;
}  // namespace

std::optional<SharedFile> SharedFile::OpenForReading(const std::string& path) {
  // O_NONBLOCK so that a named pipe cannot hang the open; it does nothing to
  // regular files, the only kind accepted.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Asked of the descriptor, not the path, so the answer is about the very file that was opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return SharedFile(fd);
}

SharedFile::SharedFile(int fd) : fd_(fd) {}

SharedFile::SharedFile(SharedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  // Without this check a self-move would close the file it is meant to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SharedFile::~SharedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t SharedFile::Read(void* buffer, std::size_t count) {
  assert(fd_ >= 0 && (buffer != nullptr || count == 0));
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  // read() may return less than asked before the end; only 0 means the end.
  while (done < count) {
    const ssize_t got = ::read(fd_, out + done, count - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // An error ends the loop just as the end of the file does, so a short count does not tell
      // them apart.
      break;
    }
  }
  return done;
}

bool SharedFile::Seek(std::uint64_t offset) {
  assert(fd_ >= 0);
  // A larger offset would not survive the cast to off_t.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::uint64_t SharedFile::Position() const {
  assert(fd_ >= 0);
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

std::uint64_t SharedFile::Size() const {
  assert(fd_ >= 0);
  struct stat st {};
  return ::fstat(fd_, &st) != 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  auto file = SharedFile::OpenForReading(path);
  if (!file) return std::nullopt;
  // Read to the end rather than trusting the size: a writer may be growing
  // the file right now.
  std::vector<std::uint8_t> bytes;
  for (;;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kReadChunk);
    const std::size_t got = file->Read(bytes.data() + had, kReadChunk);
    bytes.resize(had + got);
    // A full chunk may have more behind it: a file of exactly 65536 bytes takes a second pass,
    // which adds nothing and ends the loop.
    if (got < kReadChunk) break;
  }
  return bytes;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return TextModeView(bytes->data(), bytes->size());
}

std::string TextModeView(const std::uint8_t* data, std::size_t size) {
  assert(data != nullptr || size == 0);
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t c = data[i];
    if (c == kEndOfText) break;
    // Drops only a CR directly before an LF: "a\r\r\nb" becomes "a\r\nb", and a lone or final CR
    // stays.
    if (c == '\r' && i + 1 < size && data[i + 1] == '\n') continue;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

}  // namespace platform
