#include "platform/keyboard.h"

namespace platform {

std::int16_t ScriptedKeyboard::GetAsyncKeyState(int virtualKey) {
  std::uint16_t state = 0;
  if (down_.count(virtualKey)) state |= 0x8000u;
  if (pressedSinceQuery_.erase(virtualKey)) state |= 0x0001u;
  return static_cast<std::int16_t>(state);
}

void ScriptedKeyboard::Press(int virtualKey) {
  down_.insert(virtualKey);
  pressedSinceQuery_.insert(virtualKey);
}

void ScriptedKeyboard::Release(int virtualKey) { down_.erase(virtualKey); }

void ScriptedKeyboard::Tap(int virtualKey) { pressedSinceQuery_.insert(virtualKey); }

void ScriptedKeyboard::ReleaseAll() {
  down_.clear();
  pressedSinceQuery_.clear();
}

}  // namespace platform
