// The import of legacy waypoints and routes for a host that wants to tell
// its user what happened, besides the automation method DatabaseImport:
// where the user-data folder is named, and the same import with a summary.
#pragma once

#include <cstddef>
#include <string>

#include "control/control_api.h"

namespace control {

// The registry value naming the user-data folder: value UserDataValue() of
// key UserDataKey() under HKEY_CURRENT_USER.
TOLVEX_CONTROL_API const char* UserDataKey();
TOLVEX_CONTROL_API const char* UserDataValue();

struct ImportSummary {
  bool ran = false;            // false for a refused nested call
  std::string userDataFolder;  // as UserDataFolder() gave it
  std::size_t waypoints = 0;   // waypoints handed over
  std::size_t routes = 0;      // routes handed over
};

// The folder as the import reads it now: empty when the key or the value
// cannot be read.
TOLVEX_CONTROL_API std::string UserDataFolder();

// What DatabaseImport does, through the module's host callbacks, and what
// it handed over.
TOLVEX_CONTROL_API ImportSummary DatabaseImportWithSummary();

}  // namespace control
