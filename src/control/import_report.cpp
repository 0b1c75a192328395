/*
 * Passes import queries straight to the import code; the summary form supplies the module's shared
 * callback table and copies the result into this module's own exported struct, field by field.
 */
#include "control/import_report.h"

#include "control/module_globals.h"
#include "import/database_import.h"
#include "import/user_data_folder.h"

namespace control {

const char* UserDataKey() { return dbimport::kInstallKey; }
const char* UserDataValue() { return dbimport::kUserPathValue; }

std::string UserDataFolder() { return dbimport::ReadUserDataFolder(); }

ImportSummary DatabaseImportWithSummary() {
  const dbimport::ImportSummary s = dbimport::DatabaseImport(Callbacks(), "");
  return ImportSummary{s.ran, s.userDataFolder, s.waypoints, s.routes};
}

}  // namespace control
