// Turning the view by dragging with the left button.
#pragma once

namespace navigation {

class MouseLook {
 public:
  bool Dragging = false;
};

}  // namespace navigation
