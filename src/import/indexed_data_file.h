// An index file and the data file it points into, opened together for one
// pass over the items.
//
// The index is an array of int32 byte offsets into the data file: the
// offset for item n (n >= 1) lies at byte (n - 1) * 4, and 0 means the
// item has no entry. Each lookup stands alone: a failed one has no effect
// on the next. A file that did not open leaves every item without an entry.
#pragma once

#include <cstdint>
#include <string>

#include "import/record_reader.h"

namespace dbimport {

class IndexedDataFile {
 public:
  IndexedDataFile(const std::string& indexPath, const std::string& dataPath);

  // The data-file offset of item n (n >= 1), 0 when the item has no entry,
  // including an index slot that lies wholly or partly beyond the end.
  std::int32_t LookUpEntry(std::int32_t n);

  // The data file positioned at the start of item n's entry, or null when
  // the item has no entry or its offset is negative. The caller reads the
  // entry's fields; a field that cannot be read in full makes the entry
  // empty. The reader is owned here and valid until the next call.
  RecordReader* Entry(std::int32_t n);

 private:
  RecordReader index_;
  RecordReader data_;
};

}  // namespace dbimport
