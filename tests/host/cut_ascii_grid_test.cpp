// An ESRI ASCII grid cut short is refused when it is opened, from its size
// alone: GDAL would read it afresh from its first line for every line asked
// past the cut, minutes for a large grid. A grid just long enough opens.
#include <gtest/gtest.h>

#include <string>

#include "host/region/data_file_error.h"
#include "host/region/region_data.h"
#include "support/temp_folder.h"

namespace host {
namespace {

std::string Header(int columns, int rows) {
  return "ncols " + std::to_string(columns) + "\nnrows " + std::to_string(rows) +
         "\nxllcorner 0\nyllcorner 0\ncellsize 10\n";
}

std::string OpenError(const std::string& path) {
  RegionRequest request;
  request.dem = path;
  try {
    const RegionData region(request);
    region.heights().HeightAt(5, 5);
  } catch (const DataFileError& e) {
    return e.what();
  }
  return {};
}

TEST(CutAsciiGrid, IsRefusedAtOnce) {
  TempFolder folder;
  const std::string path = folder.Write("cut.asc", Header(300, 7555) + "4\n");
  const std::string error = OpenError(path);
  EXPECT_NE(error.find(path + ": is cut short: its "), std::string::npos) << error;
  EXPECT_NE(error.find(" of its 2266500 values"), std::string::npos) << error;
}

TEST(CutAsciiGrid, AGridOfOneCharacterValuesIsLongEnough) {
  TempFolder folder;
  std::string values;
  for (int i = 0; i < 4 * 3; ++i) values += i + 1 < 4 * 3 ? "7 " : "7";
  const std::string path = folder.Write("tight.asc", Header(4, 3) + values);
  EXPECT_EQ(OpenError(path), "");
}

}  // namespace
}  // namespace host
