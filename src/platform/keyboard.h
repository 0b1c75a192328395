// Asynchronous key state by Windows virtual-key code (letters are their
// upper-case ASCII codes, space is 32, Alt is VK_MENU).
#pragma once

#include <cstdint>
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

}  // namespace platform
