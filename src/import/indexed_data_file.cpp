/*
 * Turns an item number into a byte offset through the index, then leaves the data file standing
 * there for the caller to read.
 */
#include "import/indexed_data_file.h"

#include <cassert>

namespace dbimport {

IndexedDataFile::IndexedDataFile(const std::string& indexPath, const std::string& dataPath)
    : index_(indexPath), data_(dataPath) {}

std::int32_t IndexedDataFile::LookUpEntry(std::int32_t n) {
  assert(n >= 1);
  // 64-bit: item numbers reach 2^31 - 1, whose slot lies beyond 8 GB.
  const std::int64_t slot = (static_cast<std::int64_t>(n) - 1) * 4;
  std::int32_t offset = 0;
  // Seeking first also drops buffered bytes, so nothing left from an earlier lookup is read.
  if (!index_.Seek(slot) || !index_.ReadInt32(offset)) return 0;
  return offset;
}

RecordReader* IndexedDataFile::Entry(std::int32_t n) {
  const std::int32_t offset = LookUpEntry(n);
  if (offset == 0 || !data_.Seek(offset)) return nullptr;
  return &data_;
}

}  // namespace dbimport
