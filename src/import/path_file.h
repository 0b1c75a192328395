// The routes file, "Path.bin": the file that decides which routes exist.
#pragma once

#include <string>

#include "import/route_record.h"

namespace dbimport {

// Appends to routes one record per record of the file, in file order:
// Id, StartValue, EndValue and a point count N as int32, N points of two
// int32 coordinates (none when N <= 0), then one ignored byte. Id 0 ends
// the file; a negative Id drops the record after consuming it whole.
// Records with equal Ids are all kept. A record cut short by the end of
// the file, also one whose N exceeds the bytes left, is dropped and ends
// the reading. A missing file adds nothing.
void ReadPathFile(const std::string& userDataFolder, ImportedRoutes& routes);

}  // namespace dbimport
