#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win_types.h"

namespace platform {
namespace {

constexpr std::int16_t kDownAndPressed = static_cast<std::int16_t>(0x8001);
constexpr std::int16_t kDown = static_cast<std::int16_t>(0x8000);
constexpr std::int16_t kPressed = 0x0001;

struct KeyCase {
  const char* name;
  std::function<void(ScriptedKeyboard&)> script;
  std::vector<std::int16_t> queries;  // successive GetAsyncKeyState('W')
};

TEST(ScriptedKeyboard, ReportsDownAndPressedSinceTheLastQuery) {
  const KeyCase cases[] = {
      {"never touched", [](ScriptedKeyboard&) {}, {0, 0}},
      {"held down", [](ScriptedKeyboard& k) { k.Press('W'); }, {kDownAndPressed, kDown, kDown}},
      {"pressed and released before the query", [](ScriptedKeyboard& k) {
         k.Press('W');
         k.Release('W');
       },
       {kPressed, 0}},
      {"tapped", [](ScriptedKeyboard& k) { k.Tap('W'); }, {kPressed, 0}},
      {"released", [](ScriptedKeyboard& k) {
         k.Press('W');
         k.GetAsyncKeyState('W');
         k.Release('W');
       },
       {0, 0}},
      {"another key pressed", [](ScriptedKeyboard& k) { k.Press('S'); }, {0}},
      {"all released", [](ScriptedKeyboard& k) {
         k.Press('W');
         k.Tap('W');
         k.ReleaseAll();
       },
       {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeyboard keyboard;
    c.script(keyboard);
    std::vector<std::int16_t> got;
    for (std::size_t i = 0; i < c.queries.size(); ++i) got.push_back(keyboard.GetAsyncKeyState('W'));
    EXPECT_EQ(got, c.queries);
  }
}

TEST(ScriptedKeyboard, KeysAreSeparateAndADownKeyReadsNegative) {
  ScriptedKeyboard keyboard;
  keyboard.Press(VK_MENU);
  keyboard.Press(VK_SPACE);
  EXPECT_LT(keyboard.GetAsyncKeyState(VK_MENU), 0);
  // Querying one key leaves the others' pressed bit alone.
  EXPECT_EQ(keyboard.GetAsyncKeyState(VK_SPACE), kDownAndPressed);
  EXPECT_EQ(keyboard.GetAsyncKeyState('A'), 0);
  keyboard.Release(VK_MENU);
  EXPECT_EQ(keyboard.GetAsyncKeyState(VK_MENU), 0);
  EXPECT_EQ(keyboard.GetAsyncKeyState(VK_SPACE), kDown);
}

// Either Alt key (two physical keys, one code) holds VK_MENU down until
// both are up; a repeat of a held key is no new press. The backends' own
// event sequences are in the backends' shared table.
TEST(EventKeyboard, KeysOfOneCodeAreHeldApartAndRepeatsAreNoPress) {
  constexpr int kLeftAlt = 64, kRightAlt = 108;
  EventKeyboard keyboard;
  keyboard.KeyDown(kLeftAlt, VK_MENU);
  keyboard.KeyDown(kRightAlt, VK_MENU);
  keyboard.KeyUp(kLeftAlt);
  EXPECT_EQ(keyboard.GetAsyncKeyState(VK_MENU), kDownAndPressed);
  keyboard.KeyDown(kRightAlt, VK_MENU);
  EXPECT_EQ(keyboard.GetAsyncKeyState(VK_MENU), kDown);
  keyboard.KeyUp(kRightAlt);
  EXPECT_EQ(keyboard.GetAsyncKeyState(VK_MENU), 0);
  // A key with no code is not kept.
  keyboard.KeyDown(kLeftAlt, 0);
  EXPECT_EQ(keyboard.GetAsyncKeyState(0), 0);
}

TEST(NoKeyboard, EveryKeyIsUp) {
  NoKeyboard keyboard;
  for (int key : {0, int{VK_LBUTTON}, int{VK_SHIFT}, int{'A'}, int{'Z'}, 255}) EXPECT_EQ(keyboard.GetAsyncKeyState(key), 0);
}

}  // namespace
}  // namespace platform
