#include "import/path_file.h"

#include <cstdint>
#include <utility>

#include "import/record_reader.h"
#include "import/user_data_folder.h"

namespace dbimport {
namespace {

// Reads the rest of a record after its Id; false when the file ends first.
bool ReadRouteBody(RecordReader& file, RouteRecord& route) {
  std::int32_t count = 0;
  if (!file.ReadInt32(route.StartValue) || !file.ReadInt32(route.EndValue) || !file.ReadInt32(count)) return false;
  // The points are read one by one and never reserved ahead: a damaged
  // count then costs no more than the bytes really there.
  for (std::int32_t i = 0; i < count; ++i) {
    RoutePoint point;
    if (!file.ReadCoordinate(point.X) || !file.ReadCoordinate(point.Y)) return false;
    route.Points.push_back(point);
  }
  std::uint8_t ignored = 0;
  return file.ReadByte(ignored);
}

}  // namespace

void ReadPathFile(const std::string& userDataFolder, ImportedRoutes& routes) {
  RecordReader file(ImportFilePath(userDataFolder, "Path.bin"));
  while (file.HasMore()) {
    RouteRecord route;
    if (!file.ReadInt32(route.Id) || route.Id == 0 || !ReadRouteBody(file, route)) return;
    if (route.Id > 0) routes.push_back(std::move(route));
  }
}

}  // namespace dbimport
