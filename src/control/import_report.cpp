#include "control/import_report.h"

#include "control/module_globals.h"

namespace control {

std::string UserDataFolder() { return dbimport::ReadUserDataFolder(); }

ImportSummary DatabaseImportWithSummary() { return dbimport::DatabaseImport(Callbacks(), ""); }

}  // namespace control
