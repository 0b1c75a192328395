// The import of legacy waypoints and routes for a host that wants to tell
// its user what happened, besides the automation method DatabaseImport:
// where the user-data folder is named, and the same import with a summary.
#pragma once

#include <string>

#include "import/database_import.h"
#include "import/user_data_folder.h"

namespace control {

// The registry value naming the user-data folder: value kUserDataValue of
// key kUserDataKey under HKEY_CURRENT_USER.
inline constexpr const char* kUserDataKey = dbimport::kInstallKey;
inline constexpr const char* kUserDataValue = dbimport::kUserPathValue;

using ImportSummary = dbimport::ImportSummary;

// The folder as the import reads it now: empty when the key or the value
// cannot be read.
std::string UserDataFolder();

// What DatabaseImport does, through the module's host callbacks, and what
// it handed over.
ImportSummary DatabaseImportWithSummary();

}  // namespace control
