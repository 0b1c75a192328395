// The routes' texts: the index "DR.idx", its data file "DR.db" and the two
// media text files of a route, "Media\PD<Id>MF" and "Media\PD<Id>MB".
#pragma once

#include <string>

#include "import/route_record.h"

namespace dbimport {

// For each route, in collection order, reads its "DR.db" entry; when the
// entry is not empty (EntrySize above 0, fields read in full) and its
// HasText flag is set, Text is taken from the "MF" file and
// OtherDirectionText from the "MB" file, each when it opens. Routes that
// share an Id get the same texts. Missing files change nothing.
void ReadRouteTexts(const std::string& userDataFolder, ImportedRoutes& routes);

}  // namespace dbimport
