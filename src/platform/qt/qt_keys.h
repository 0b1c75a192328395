// Qt's key codes as Windows virtual-key codes, for the key state that
// QtWindowSystem keeps from its widgets' key events.
#pragma once

namespace platform {

// The virtual-key code of a Qt key (Qt::Key) with its modifiers
// (Qt::KeyboardModifiers, for the keypad's own codes). Qt names the
// symbol a key gives, shifted or not; Windows names the key, so the
// shifted symbols of the punctuation keys of a US layout map to their
// key's code. 0 for a key that has none.
int VirtualKeyFromQt(int qtKey, unsigned modifiers);

}  // namespace platform
