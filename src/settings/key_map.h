// The virtual-key codes of the eleven keyboard commands, read from the
// section "Keys". A code of 0 means the command has no key. Codes are
// signed bytes, so a value that begins with a character above 127 gives a
// negative code, which no key has. The member defaults are the values a
// missing file gives.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace settings {

inline constexpr const char* kKeySection = "Keys";

struct KeyMap {
  std::int8_t MoveForward = 'W';
  std::int8_t MoveBackward = 'S';
  std::int8_t MoveLeft = 'Q';
  std::int8_t MoveRight = 'E';
  std::int8_t MoveUp = 'R';
  std::int8_t MoveDown = 'F';
  std::int8_t RotateLeft = 'A';
  std::int8_t RotateRight = 'D';
  std::int8_t RotateUp = 'T';
  std::int8_t RotateDown = 'G';
  std::int8_t LevelView = static_cast<std::int8_t>(platform::VK_SPACE);

  friend bool operator==(const KeyMap&, const KeyMap&) = default;
};

// Reads the eleven keys of section "Keys" of iniFile, in order. A missing
// file, section or key gives the default; never fails.
KeyMap ReadKeyMap(const std::string& iniFile);

}  // namespace settings
