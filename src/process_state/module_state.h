// State shared by every control of the process: the error text and the
// last Direct3D result that a control window shows while it is not
// initialised, and the print request. The module holds one; the control
// hands it to the subsystems whose failures and requests it records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace process_state {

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
  // How the last request that a frame consumed ended: S_OK, or the code of
  // the step that failed (taking the back buffer, writing the file). The
  // control itself reports it nowhere; a host that must know whether its
  // picture was written reads it here.
  platform::HRESULT PrintResult = 0;
};

}  // namespace process_state
