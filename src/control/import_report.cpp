#include "control/import_report.h"

#include "control/module_globals.h"
#include "import/database_import.h"
#include "import/user_data_folder.h"

namespace control {

const char* const kUserDataKey = dbimport::kInstallKey;
const char* const kUserDataValue = dbimport::kUserPathValue;

std::string UserDataFolder() { return dbimport::ReadUserDataFolder(); }

ImportSummary DatabaseImportWithSummary() {
  const dbimport::ImportSummary s = dbimport::DatabaseImport(Callbacks(), "");
  return ImportSummary{s.ran, s.userDataFolder, s.waypoints, s.routes};
}

}  // namespace control
