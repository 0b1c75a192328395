// Sequential reads of the little-endian records of one import file.
//
// The file is opened for shared reading, so the host may hold it open.
// Reads never go past the physical end: a read that finds too few bytes
// fails and leaves the reader at the end. A file that did not open reads
// as an empty one. Not thread-safe; one pass owns one reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/shared_file.h"

namespace dbimport {

class RecordReader {
 public:
  explicit RecordReader(const std::string& path);

  // True when at least one more byte can be read.
  bool HasMore();

  // A 32-bit signed little-endian value. False, with value unchanged, when
  // fewer than four bytes remain.
  bool ReadInt32(std::int32_t& value);
  bool ReadByte(std::uint8_t& value);
  // A coordinate stored as an int32 count of 1/256 metre, in metres.
  bool ReadCoordinate(double& metres);

  // The bytes up to the next 0 byte, which is consumed and not part of the
  // text, or up to the end of the file when no 0 byte follows.
  std::string ReadText();

  // Moves to an absolute byte offset. False for a negative offset or a
  // file that did not open; an offset beyond the end succeeds and the
  // reads after it fail.
  bool Seek(std::int64_t offset);

 private:
  // Refills the buffer from the file; false when nothing more is there.
  bool Fill();

  std::optional<platform::SharedFile> file_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t next_ = 0;  // first unread byte in buffer_
  std::size_t end_ = 0;   // one past the last valid byte in buffer_
};

}  // namespace dbimport
