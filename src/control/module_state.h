// State shared by every control of the process: the error text and the
// last Direct3D result that a control window shows while it is not
// initialised.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace control {

struct ModuleState {
  std::string LastErrorText = "Initialising DirectX";
  platform::HRESULT LastResult = 0;
};

ModuleState& Module();

}  // namespace control
