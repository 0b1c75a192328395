/*
 * Function-local statics build each shared object on first use, once even when threads race.
 */
#include "control/module_globals.h"

namespace control {

process_state::HostCallbacks& Callbacks() {
  static process_state::HostCallbacks table;
  return table;
}

process_state::ModuleState& Module() {
  static process_state::ModuleState state;
  return state;
}

}  // namespace control
