// State shared by every control of the process: the error text and the
// last Direct3D result that a control window shows while it is not
// initialised, and the print request.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace control {

struct ModuleState {
  std::string LastErrorText = "Initialising DirectX";
  platform::HRESULT LastResult = 0;

  // The view to be saved as a PNG file. While a request is pending, every
  // device creation, by any control, uses the print size for its back
  // buffer.
  std::string PrintFileName;
  bool PrintPending = false;
  std::int32_t PrintWidth = 1200;
  std::int32_t PrintHeight = 600;
};

ModuleState& Module();

}  // namespace control
