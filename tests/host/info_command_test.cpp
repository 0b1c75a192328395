// tolvex3d info: an elevation raster described as JSON.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/commands.h"
#include "host/raster_fixtures.h"

namespace {

// Calls the command through the table of commands, comparing names as text. A usage error is
// thrown out of here, while a raster that cannot be read comes back as status 1.
int RunInfo(const std::vector<std::string>& args) {
  for (const host::Command& command : host::Commands())
    if (std::string(command.name) == "info") return command.run(args);
  throw std::logic_error("no info command");
}

class InfoCommand : public testing::Test {
 protected:
  // Standard output, standard error and the status.
  struct Run {
    int status;
    std::string out, err;
  };
  // For calls that return a status. An exception would skip the two reads that end the captures,
  // so the test of usage errors calls RunInfo directly.
  Run Info(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Run run;
    run.status = RunInfo(args);
    // Pushes out what stdio still buffers, so that it lands in the capture before that is read.
    std::fflush(stdout);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
  }
  host_test::Folder folder_{"info_command_test"};
};

TEST_F(InfoCommand, DescribesARasterInBothCoordinates) {
  // 10 x 8 cells of heights in feet, 0.01 degrees each, three of them
  // holes, near 15 E 46 N.
  const std::string dem = host_test::WriteHeights(
      folder_.Path("feet.tif"),
      host_test::RasterSpec(10, 8, host_test::NorthUp(15.2, 46.5, 0.01)).System("EPSG:4326").NoData(-1).Unit("ft"),
      [](int c, int l) { return l == 0 && c < 3 ? -1.0 : 1000.0 + 10 * c + l; });
  const Run run = Info({"--dem", dem});
  ASSERT_EQ(run.status, 0) << run.err;
  // The first line feed is also the last byte, so the output is exactly one line.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
  // Cell (0, 0) is a hole, which leaves 1001 ft in the row below as the lowest: 305.1048 m, cut to
  // 305.104 so that the last digits printed do not matter. South is 46.5 - 8 * 0.01, and 3 holes
  // in 80 cells are a share of 0.0375. The digits of east stay open, as 15.2 + 10 * 0.01 need not
  // print as 15.3 in doubles.
  const std::vector<std::string> members = {
      "{\"file\":\"" + dem + "\",\"driver\":\"GTiff\",\"columns\":10,\"rows\":8,",
      "\"system\":{\"name\":\"WGS 84\",\"id\":\"EPSG:4326\",\"geographic\":true}",
      "\"view_system\":{\"name\":\"WGS 84 / UTM zone 33N\",\"id\":\"EPSG:32633\",\"geographic\":false}",
      "\"raster\":{\"west\":15.2,\"south\":46.42,\"east\":15.",
      "\"lonlat\":{\"west\":15.2",
      "\"unit\":\"ft\",\"metres_per_unit\":0.3048,",
      // 1000 + 1 ft at the lowest valid cell, 1000 + 90 + 7 at the highest.
      "\"lowest\":" + std::to_string(1001 * 0.3048).substr(0, 7),
      "\"highest\":" + std::to_string(1097 * 0.3048).substr(0, 7),
      "\"nodata\":{\"value\":-1,\"cells\":3,\"share\":0.0375}",
  };
  for (const std::string& m : members) EXPECT_NE(run.out.find(m), std::string::npos) << m << "\n" << run.out;
  // The view's extent is in metres, around 500 km east of zone 33's
  // central meridian's false easting.
  const std::size_t view = run.out.find("\"view\":{\"west\":");
  ASSERT_NE(view, std::string::npos) << run.out;
  // 15 is the length of the text searched for, so the number starts right there, and stod stops at
  // the comma after it. At 46.5 N, 0.2 degrees east of the central meridian are about 15 km, which
  // puts west near 515000.
  const double west = std::stod(run.out.substr(view + 15));
  EXPECT_GT(west, 500000);
  EXPECT_LT(west, 530000);
}

TEST_F(InfoCommand, FailuresAreOneLine) {
  const Run missing = Info({"--dem", folder_.Path("missing.tif")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "info: " + folder_.Path("missing.tif") + ": cannot open: No such file or directory\n");
  EXPECT_EQ(missing.out, "");
}

TEST_F(InfoCommand, TakesTheRasterAsItsArgument) {
  const std::string dem = host_test::WriteHeights(
      folder_.Path("plain.tif"), host_test::RasterSpec(4, 4, host_test::NorthUp(500000, 5000400, 100)).System("EPSG:32633"),
      [](int c, int l) { return 100.0 + c + l; });
  const Run named = Info({"--dem", dem});
  ASSERT_EQ(named.status, 0) << named.err;
  const Run given = Info({dem});
  EXPECT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(given.out, named.out);
  EXPECT_EQ(Info({"--dem=" + dem}).out, named.out);
  // The second raster is refused whether the first came bare or after --dem, and the message names
  // the surplus argument.
  for (const std::vector<std::string>& args : {std::vector<std::string>{dem, dem},
                                               std::vector<std::string>{"--dem", dem, dem}}) {
    try {
      RunInfo(args);
      ADD_FAILURE() << "two rasters taken";
    } catch (const host::UsageError& e) {
      EXPECT_EQ(std::string(e.what()), "unexpected argument " + dem + ": info describes one raster");
    }
  }
}

// A raster near the 32-bit limits: its size in full, figures from a
// bounded sample, said to be so, and a range that no cell read can give
// said to be unknown. A VRT without sources reads as zeros, or as holes
// when it has a no-data value.
TEST_F(InfoCommand, ARasterOfTwoToTheThirtyOneCellsASideIsSampled) {
  // Writes a raster description of a few lines that claims 2147483647 cells a side, so no real
  // data is needed. noData is put into the band as it stands; empty, the band has no such value.
  const auto vrt = [&](const std::string& name, const std::string& noData) {
    return host_test::WriteText(folder_.Path(name),
                                "<VRTDataset rasterXSize=\"2147483647\" rasterYSize=\"2147483647\">\n"
                                "<SRS>EPSG:32633</SRS><GeoTransform>500000, 1, 0, 5000000, 0, -1</GeoTransform>\n"
                                "<VRTRasterBand dataType=\"Float32\" band=\"1\">" + noData +
                                    "</VRTRasterBand>\n</VRTDataset>\n");
  };
  const Run zeros = Info({vrt("zeros.vrt", "")});
  ASSERT_EQ(zeros.status, 0) << zeros.err;
  // The sample is 1024 tiles of 65536 cells each, 67108864 in all, however large the raster is.
  for (const std::string& m : {std::string("\"columns\":2147483647,\"rows\":2147483647,"),
                               std::string("\"lowest\":0,\"highest\":0}"),
                               std::string("\"statistics\":{\"from\":\"sample\",\"cells_read\":67108864,\"tiles_read\":1024}")}) {
    EXPECT_NE(zeros.out.find(m), std::string::npos) << m << "\n" << zeros.out;
  }
  // 2147483647 squared still fits a signed 64-bit integer, but a double could not hold all its
  // digits, so this also checks that the count stays an integer.
  EXPECT_NE(zeros.err.find("info: note: " + folder_.Path("zeros.vrt") +
                           ": 4611686014132420609 cells, too many to read them all, and no overview"),
            std::string::npos)
      << zeros.err;
  EXPECT_NE(zeros.err.find("info: 100% of the cells for the figures read\n"), std::string::npos) << zeros.err;

  const Run holes = Info({vrt("holes.vrt", "<NoDataValue>-9999</NoDataValue>")});
  ASSERT_EQ(holes.status, 0) << holes.err;
  EXPECT_NE(holes.out.find("\"lowest\":null,\"highest\":null}"), std::string::npos) << holes.out;
  // The count is given for the whole raster, although only the sample was read: every cell read is
  // a hole, so the share is 1 and all cells count.
  EXPECT_NE(holes.out.find("\"nodata\":{\"value\":-9999,\"cells\":4611686014132420609,\"share\":1}"),
            std::string::npos)
      << holes.out;
  EXPECT_NE(holes.err.find("none of the 67108864 cells read holds a height, so its range cannot be given\n"),
            std::string::npos)
      << holes.err;
}

// A file's name may hold any byte: whatever the failure, the line names it
// with its control characters escaped, never as bytes a terminal obeys.
TEST_F(InfoCommand, ControlCharactersInANameAreEscapedInEveryFailure) {
  const std::string hostile = "ev\x1b[31mil\x07";
  const std::string shown = "ev\\x1B[31mil\\x07";
  struct Case {
    const char* what;
    std::string file;  // written by the case, under the hostile name
    std::string says;
  };
  const std::string noRaster = host_test::WriteText(folder_.Path(hostile + ".txt"), "no raster here\n");
  const std::string unplaced =
      host_test::WriteHeights(folder_.Path(hostile + ".tif"), host_test::RasterSpec(4, 4), [](int, int) { return 1.0; });
  // The header promises 10 x 10 cells and only three values follow, so the file opens as a raster
  // and fails later than the text file does.
  const std::string cut = host_test::WriteText(
      folder_.Path(hostile + ".asc"), "ncols 10\nnrows 10\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n");
  const Case cases[] = {
      {"no such file", folder_.Path(hostile + "-missing.tif"), "No such file"},
      {"no raster", noRaster, "GDAL"},
      {"no geotransform", unplaced, "has no geotransform"},
      {"cut short", cut, "is cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Run run = Info({"--dem", c.file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Leaves out the last byte, the line feed checked below; one anywhere earlier fails here, so
    // the message is also a single line. The cast keeps bytes from 0x80 up from turning negative
    // and being taken for control characters.
    for (std::size_t i = 0; i + 1 < run.err.size(); ++i) {
      const auto byte = static_cast<unsigned char>(run.err[i]);
      ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "a raw byte " << int{byte} << " at " << i << " of " << run.err;
    }
    EXPECT_EQ(run.err.back(), '\n');
  }
}

}  // namespace
