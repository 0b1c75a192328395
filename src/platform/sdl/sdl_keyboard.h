// The keyboard as SDL reports it, kept as an asynchronous key state by
// Windows virtual-key code. SdlWindowSystem feeds it the key events it
// takes from SDL's queue, so a key pressed and released between two
// queries is still seen once, as GetAsyncKeyState's low bit promises.
//
// Single-threaded: events and queries come on the window thread.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "platform/keyboard.h"

namespace platform {

// The virtual-key code of an SDL key code. Like Windows' codes, SDL's key
// codes follow the keyboard layout. 0 for a key that has none.
int VirtualKeyFromSdl(std::int32_t sdlKeycode);

class SdlKeyboard final : public Keyboard {
 public:
  std::int16_t GetAsyncKeyState(int virtualKey) override;

  // scancode names the physical key, so that two keys of one code (the two
  // Alt keys) are told apart; a key already down is a repeat, not a press.
  void KeyDown(int scancode, int virtualKey);
  void KeyUp(int scancode);
  // Every key up and no press left to read: the keyboard went to another
  // window, which gets the releases.
  void ReleaseAll();

 private:
  std::map<int, int> down_;  // scancode to virtual key
  std::set<int> pressedSinceQuery_;
};

}  // namespace platform
