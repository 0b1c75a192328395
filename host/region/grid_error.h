// What is wrong with a grid file, naming the file.
#pragma once

#include <stdexcept>

namespace host {

class GridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
