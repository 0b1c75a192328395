// State of the keyboard commands: the window that must be in the
// foreground for keys to act, the poll throttle, the move mode and the
// step factors.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace navigation {

class KeyCommands {
 public:
  std::int32_t LastKeyPollMs = 0;
  platform::HWND KeyWindow = 0;
  std::int32_t MoveMode = 1;
  double MoveSpeedAdjust = 1.0;
  double RotateSpeedAdjust = 1.0;
};

}  // namespace navigation
