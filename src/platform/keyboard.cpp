/*
 * Turns press and release reports into the two-bit answer of GetAsyncKeyState. Both keyboards keep
 * the keys held now apart from the presses not yet read, so a tap that is already over still shows
 * once, and a query uses up that key's press.
 */
#include "platform/keyboard.h"

#include <algorithm>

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

std::int16_t EventKeyboard::GetAsyncKeyState(int virtualKey) {
  std::uint16_t state = 0;
  if (std::any_of(down_.begin(), down_.end(), [virtualKey](const auto& key) { return key.second == virtualKey; })) {
    state |= 0x8000u;
  }
  if (pressedSinceQuery_.erase(virtualKey)) state |= 0x0001u;
  return static_cast<std::int16_t>(state);
}

void EventKeyboard::KeyDown(int physicalKey, int virtualKey) {
  // A repeat finds its physicalKey in the map, so emplace fails and no press is counted. Two keys
  // of one code hold two entries, so the code reads as down until both are up.
  if (virtualKey == 0 || !down_.emplace(physicalKey, virtualKey).second) return;
  pressedSinceQuery_.insert(virtualKey);
}

void EventKeyboard::KeyUp(int physicalKey) { down_.erase(physicalKey); }

void EventKeyboard::ReleaseAll() {
  down_.clear();
  pressedSinceQuery_.clear();
}

}  // namespace platform
