// A grid file opened for reading. Regular files and streams (named pipes,
// and process substitutions such as <(zcat grid.asc.gz)) are read; opening
// a stream waits for its writer, as any Unix tool does. Devices, sockets
// and directories are refused before they are opened: none holds a grid,
// and opening some devices has effects of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

class GridFile {
 public:
  // Throws GridError naming the path when it cannot be opened or is of a
  // kind refused above.
  static GridFile Open(const std::string& path);

  GridFile(GridFile&& other) noexcept;
  GridFile& operator=(GridFile&& other) noexcept;
  GridFile(const GridFile&) = delete;
  GridFile& operator=(const GridFile&) = delete;
  ~GridFile();

  int fd() const { return fd_; }
  // The size of a regular file when opened; empty for a stream.
  std::optional<std::uint64_t> size() const { return size_; }

 private:
  GridFile(int fd, std::optional<std::uint64_t> size) : fd_(fd), size_(size) {}

  int fd_ = -1;
  std::optional<std::uint64_t> size_;
};

}  // namespace host
