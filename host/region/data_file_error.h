// What is wrong with a data file the user named (a raster, a map or a
// path), as one line that begins with the file's name.
#pragma once

#include <stdexcept>

namespace host {

class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
