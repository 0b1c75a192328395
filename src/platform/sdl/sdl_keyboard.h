// SDL's key codes as Windows virtual-key codes, for the key state that
// SdlWindowSystem keeps from SDL's key events.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of an SDL key code. Like Windows' codes, SDL's key
// codes follow the keyboard layout. 0 for a key that has none.
int VirtualKeyFromSdl(std::int32_t sdlKeycode);

}  // namespace platform
