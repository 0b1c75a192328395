// The information text over the view and the two display flags handed to
// the host with every map tile.
#pragma once

#include <cstdint>

namespace navigation {

class InfoDisplay {
 public:
  std::int32_t InfoDisplayMode = 0;
  bool ShowUserData = false;
  bool ShowUserData2 = false;
};

}  // namespace navigation
