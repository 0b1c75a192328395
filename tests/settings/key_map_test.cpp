#include "settings/key_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using settings::KeyMap;
using settings::ReadKeyMap;

// The eleven codes in the order the section is read.
std::vector<int> Codes(const KeyMap& k) {
  return {k.MoveForward, k.MoveBackward, k.MoveLeft,    k.MoveRight,  k.MoveUp,   k.MoveDown,
          k.RotateLeft,  k.RotateRight,  k.RotateUp,    k.RotateDown, k.LevelView};
}

const std::vector<int> kDefaultCodes = {'W', 'S', 'Q', 'E', 'R', 'F', 'A', 'D', 'T', 'G', 32};

TEST(KeyMap, AMissingFileSectionOrKeyGivesTheDefaultKeys) {
  TempFolder folder;
  EXPECT_EQ(Codes(ReadKeyMap(folder.PathOf("absent.ini"))), kDefaultCodes);
  EXPECT_EQ(Codes(ReadKeyMap(folder.Write("a.ini", "[Sample]\nMoveForward=X\n"))), kDefaultCodes);
  EXPECT_EQ(Codes(ReadKeyMap(folder.Write("b.ini", "[Keys]\n"))), kDefaultCodes);
  EXPECT_EQ(Codes(KeyMap{}), kDefaultCodes);
}

TEST(KeyMap, ValuesAreReadAsWrittenFromTheKeysSectionInAnyCase) {
  TempFolder folder;
  const std::string ini = folder.Write("k.ini",
                                       "[keys]\n"
                                       "moveforward=w\n"       // lower case: code 119, not the W key
                                       "MoveBackward=Down\n"   // the first character only
                                       "MOVELEFT=J\n"
                                       "MoveRight=1\n"
                                       "MoveUp=\n"             // empty: no key
                                       "MoveDown=\xE9\n"       // above 127: a negative code
                                       "RotateLeft=%SPACE\n"
                                       "RotateRight=%\n"
                                       "RotateUp=\" \"\n"      // a quoted blank is the space bar's code
                                       "LevelView=%space\n");  // the space name in any case
  const std::vector<int> expected = {119, 'D', 'J', '1', 0, -23, 32, '%', 32, 'G', 32};
  EXPECT_EQ(Codes(ReadKeyMap(ini)), expected);
}

}  // namespace
