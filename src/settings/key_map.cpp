/*
 * Fills a KeyMap from the key section, one lookup per command, taking the first character of each
 * value as its code.
 */
#include "settings/key_map.h"

#include "settings/section_reader.h"

namespace settings {

KeyMap ReadKeyMap(const std::string& iniFile) {
  const SectionReader ini(iniFile, kKeySection);
  KeyMap k;
  k.MoveForward = ini.KeyCode("MoveForward", "W");
  k.MoveBackward = ini.KeyCode("MoveBackward", "S");
  k.MoveLeft = ini.KeyCode("MoveLeft", "Q");
  k.MoveRight = ini.KeyCode("MoveRight", "E");
  k.MoveUp = ini.KeyCode("MoveUp", "R");
  k.MoveDown = ini.KeyCode("MoveDown", "F");
  k.RotateLeft = ini.KeyCode("RotateLeft", "A");
  k.RotateRight = ini.KeyCode("RotateRight", "D");
  k.RotateUp = ini.KeyCode("RotateUp", "T");
  k.RotateDown = ini.KeyCode("RotateDown", "G");
  // The name %SPACE matches in either case, but single letters are not folded: "w" gives 119, "W"
  // 87.
  k.LevelView = ini.KeyCode("LevelView", "%SPACE");
  return k;
}

}  // namespace settings
