// Asynchronous key state by Windows virtual-key code (letters are their
// upper-case ASCII codes, space is 32, Alt is VK_MENU).
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "platform/platform_api.h"

namespace platform {

class TOLVEX_PLATFORM_API Keyboard {
 public:
  virtual ~Keyboard() = default;
  // As GetAsyncKeyState: bit 15 set while the key is down, bit 0 set when
  // it was pressed since the previous query of that key. 0 means neither.
  virtual std::int16_t GetAsyncKeyState(int virtualKey) = 0;
};

// No keyboard at all: every key reads as up. The headless default.
class TOLVEX_PLATFORM_API NoKeyboard final : public Keyboard {
 public:
  std::int16_t GetAsyncKeyState(int) override { return 0; }
};

// A key state that tests (and scripted hosts) set.
class TOLVEX_PLATFORM_API ScriptedKeyboard final : public Keyboard {
 public:
  std::int16_t GetAsyncKeyState(int virtualKey) override;
  void Press(int virtualKey);    // down, and counted as pressed
  void Release(int virtualKey);  // up; a press not yet queried still reads once
  void Tap(int virtualKey);      // pressed and released between two queries
  void ReleaseAll();

 private:
  std::set<int> down_;
  std::set<int> pressedSinceQuery_;
};

// The keyboard as a window system's key events report it (the SDL and Qt
// backends feed it the events they take from their queues), so a key
// pressed and released between two queries is still seen once, as
// GetAsyncKeyState's low bit promises.
class TOLVEX_PLATFORM_API EventKeyboard final : public Keyboard {
 public:
  std::int16_t GetAsyncKeyState(int virtualKey) override;

  // physicalKey names the key on the keyboard (a scancode), so that two
  // keys of one code (the two Alt keys) are told apart; a key already down
  // is a repeat, not a press. A virtual key of 0 is no key.
  void KeyDown(int physicalKey, int virtualKey);
  void KeyUp(int physicalKey);
  // Every key up and no press left to read: the keyboard went to another
  // window, which gets the releases.
  void ReleaseAll();

 private:
  std::map<int, int> down_;  // physical key to virtual key
  std::set<int> pressedSinceQuery_;
};

}  // namespace platform
