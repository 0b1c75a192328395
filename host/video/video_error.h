// The one error a video file reports, from any of its stages.
#pragma once

#include <stdexcept>

namespace host {

// A video that cannot be made: the text names the file and the reason.
class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
