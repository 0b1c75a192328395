/*
 * The one state is built by the first call to Module.
 */
#include "control/module_state.h"

namespace control {

ModuleState& Module() {
  static ModuleState state;
  return state;
}

}  // namespace control
