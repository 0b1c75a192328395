// Key names of scripts: a letter, a digit, or a Windows virtual-key name
// ("VK_SPACE", "VK_LEFT", "VK_F5", ...).
#pragma once

#include <optional>
#include <string>

namespace host {

// The virtual-key code; empty for a name that is none. Letters are taken
// without regard to case (their code is the upper-case letter's).
std::optional<int> VirtualKeyOf(const std::string& name);

}  // namespace host
