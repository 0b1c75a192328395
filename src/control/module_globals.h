// The module's one host callback table and one module state, shared by
// every control of the process. Only the control reaches them here; it
// hands them to the subsystems, which never look for them.
#pragma once

#include "process_state/host_callbacks.h"
#include "process_state/module_state.h"

namespace control {

process_state::HostCallbacks& Callbacks();
process_state::ModuleState& Module();

}  // namespace control
