// The names of the result codes automation callers meet, for messages.
#pragma once

#include <string>

#include "automation/automation_api.h"
#include "tolvex3d/automation.h"

namespace automation {

// "DISP_E_TYPEMISMATCH" and the like; null for a code without a name here.
TOLVEX_AUTOMATION_API const char* ResultName(HRESULT hr);
// "0x80020005": the code's 32 bits in hexadecimal.
TOLVEX_AUTOMATION_API std::string ResultHex(HRESULT hr);

}  // namespace automation
