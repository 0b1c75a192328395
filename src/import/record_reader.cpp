/*
 * Serves small typed reads from a buffer over the file. The integer and coordinate reads come down
 * to ReadByte; it and ReadText go through Fill, which touches the file only when the buffer is
 * used up. Seek empties the buffer, so the next read starts at the new offset.
 */
#include "import/record_reader.h"

#include <algorithm>

namespace dbimport {

RecordReader::RecordReader(const std::string& path) : file_(platform::SharedFile::OpenForReading(path)) {}

bool RecordReader::Fill() {
  if (next_ < end_) return true;
  if (!file_) return false;
  next_ = 0;
  end_ = file_->Read(buffer_.data(), buffer_.size());
  return end_ > 0;
}

bool RecordReader::HasMore() { return Fill(); }

bool RecordReader::ReadByte(std::uint8_t& value) {
  if (!Fill()) return false;
  value = buffer_[next_++];
  return true;
}

bool RecordReader::ReadInt32(std::int32_t& value) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t byte = 0;
    if (!ReadByte(byte)) return false;
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + 0x100 = 300.
    bits |= static_cast<std::uint32_t>(byte) << (8 * i);
  }
  value = static_cast<std::int32_t>(bits);
  return true;
}

bool RecordReader::ReadCoordinate(double& metres) {
  std::int32_t count = 0;
  if (!ReadInt32(count)) return false;
  metres = static_cast<double>(count) / 256.0;
  return true;
}

std::string RecordReader::ReadText() {
  std::string text;
  while (Fill()) {
    const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(next_);
    const auto last = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
    const auto zero = std::find(first, last, std::uint8_t{0});
    // A text that crosses the buffer's end is gathered over several rounds, each appending what is
    // buffered.
    text.append(first, zero);
    next_ = static_cast<std::size_t>(zero - buffer_.begin());
    if (zero != last) {
      ++next_;
      break;
    }
  }
  return text;
}

bool RecordReader::Seek(std::int64_t offset) {
  if (!file_ || offset < 0) return false;
  next_ = end_ = 0;
  return file_->Seek(static_cast<std::uint64_t>(offset));
}

}  // namespace dbimport
