// Files opened for shared reading, read as raw bytes or in text mode.
// Nothing here locks a file: another process may read, write or grow it
// while it is open here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_api.h"

namespace platform {

// A regular file opened for reading while others may read and write it.
// Owns its descriptor; movable, not copyable. Reads never go past the end:
// a short read returns what there was.
class TOLVEX_PLATFORM_API SharedFile {
 public:
  // Empty when the path cannot be opened or is not a regular file (a
  // folder, a device, a pipe).
  static std::optional<SharedFile> OpenForReading(const std::string& path);

  SharedFile(SharedFile&&) noexcept;
  SharedFile& operator=(SharedFile&&) noexcept;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();

  // Reads up to count raw bytes at the current position and moves past
  // them; returns how many were read (fewer than count only at the end or
  // on error, 0 when nothing was left).
  std::size_t Read(void* buffer, std::size_t count);
  // Moves to an absolute byte offset; false when that fails. An offset past
  // the end succeeds, and reads there return 0.
  bool Seek(std::uint64_t offset);
  std::uint64_t Position() const;
  // The size now, not when the file was opened.
  std::uint64_t Size() const;

 private:
  explicit SharedFile(int fd);
  int fd_ = -1;
};

// The whole file as raw bytes; empty when it cannot be opened as above.
TOLVEX_PLATFORM_API std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// The file as text-mode reading sees it: CR LF reads as LF (a lone CR
// stays), and a 0x1A byte ends the input. Empty when the file cannot be
// opened.
TOLVEX_PLATFORM_API std::optional<std::string> ReadTextFile(const std::string& path);

// Text-mode conversion of bytes already read; data may be null when size
// is 0.
TOLVEX_PLATFORM_API std::string TextModeView(const std::uint8_t* data, std::size_t size);

}  // namespace platform
