// The calling thread's error information (SetErrorInfo and GetErrorInfo in
// tolvex3d/automation.h): how a call whose result is only an HRESULT, an
// entry point of the module say, gives its caller the reason as well.
//
// Each thread holds at most one error; the object is used from the thread
// that set it and whoever takes it.
#pragma once

#include <string>
#include <string_view>

#include "automation/automation_api.h"
#include "tolvex3d/automation.h"

namespace automation {

// Makes the thread's error one that says description, set by source (both
// UTF-8). E_OUTOFMEMORY, with the thread's error cleared, when it cannot
// be made.
TOLVEX_AUTOMATION_API HRESULT SetErrorText(std::string_view source, std::string_view description);

// Takes the thread's error, if any, and gives its description as UTF-8;
// empty when there is none.
TOLVEX_AUTOMATION_API std::string TakeErrorText();

}  // namespace automation
