// The libraries the program maps, run as a user runs it: GDAL (and PROJ
// and the rest it brings) only for a command that opens a raster, a vector
// file or a coordinate system; SDL and Xlib for none of the commands that
// open no window (the viewer's tests look at the one that does); every
// command over the built-in sample starts and ends without GDAL. Errors
// from the geodata module reach the user as the same one line they always
// were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/raster_fixtures.h"
#include "support/mapped_files.h"
#include "support/peak_memory.h"
#include "support/temp_folder.h"

namespace {

using testing_support::Listed;
using testing_support::MapsFileNamed;

// Runs the built tolvex3d traced, its maps read as it exits.
testing_support::PeakRun RunProgram(const std::vector<std::string>& args) {
  std::vector<std::string> argv{TOLVEX3D_HOST_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  // LeakSanitizer cannot run traced.
  return testing_support::RunForPeakMemory(argv, {"ASAN_OPTIONS=detect_leaks=0"});
}

class ProgramLibraries : public testing::Test {
 protected:
  ProgramLibraries()
      : dem(host_test::WriteHeights(folder.PathOf("hill.tif"),
                                    host_test::RasterSpec(40, 40, host_test::NorthUp(500000, 5004000, 100))
                                        .System("EPSG:32633"),
                                    [](int c, int l) { return 400.0 + 10 * c + 5 * l; })),
        path(folder.Write("walk.txt", "20000 20000\n20000 20300\n")) {}

  TempFolder folder;
  std::string dem, path;
};

TEST_F(ProgramLibraries, GdalIsMappedOnlyByCommandsThatReadGeodataAndSdlByNoneThatOpensNoWindow) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool gdal;
  };
  const Case cases[] = {
      {"the usage", {"--help"}, false},
      {"a render's options", {"render", "--help"}, false},
      {"the viewer's options", {"view", "--help"}, false},
      {"a render of the sample", {"render", "--size", "64x32", "--out", folder.PathOf("sample.png")}, false},
      {"a fly-through of the sample along a plain path",
       {"flythrough", "--path", path, "--size", "48x32", "--frames", "2", "--out", folder.PathOf("frames")},
       false},
      {"a render of a raster",
       {"render", "--dem", dem, "--size", "64x32", "--eye", "502000,5002000", "--out", folder.PathOf("dem.png")},
       true},
      {"what a raster holds", {"info", dem}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::PeakRun run = RunProgram(c.args);
    if (!run.traced) GTEST_SKIP() << run.error;
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string>& files = run.mappedFiles;
    ASSERT_TRUE(MapsFileNamed(files, "libtolvex3d")) << "the maps were not read:\n" << Listed(files);
    EXPECT_EQ(MapsFileNamed(files, "libgdal"), c.gdal) << Listed(files);
    EXPECT_EQ(MapsFileNamed(files, "libtolvex-host-geodata"), c.gdal);
    EXPECT_EQ(MapsFileNamed(files, "libproj"), c.gdal);
    EXPECT_FALSE(MapsFileNamed(files, "libSDL2")) << Listed(files);
    EXPECT_FALSE(MapsFileNamed(files, "libX11.so")) << Listed(files);
    EXPECT_FALSE(MapsFileNamed(files, "libtolvex-platform-sdl"));
  }
}

TEST_F(ProgramLibraries, TheModulesErrorsReachTheUserAsTheirOwnLine) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string line;  // the last the program writes
  };
  const std::string missing = folder.PathOf("missing.tif");
  const Case cases[] = {
      {"a file that is not there",
       {"render", "--dem", missing, "--out", folder.PathOf("a.png")},
       "render: " + missing + ": cannot open: No such file or directory"},
      {"a system PROJ does not know",
       {"render", "--dem", dem, "--crs", "EPSG:99999", "--out", folder.PathOf("b.png")},
       "render: --crs: 'EPSG:99999' is no coordinate system PROJ knows: PROJ: proj_create_from_database: crs not "
       "found"},
      {"a path's system PROJ does not know",
       {"flythrough", "--dem", dem, "--path", path, "--path-crs", "nonsense", "--out", folder.PathOf("frames")},
       "flythrough: --path-crs: 'nonsense' is no coordinate system PROJ knows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::PeakRun run = RunProgram(c.args);
    if (!run.traced) GTEST_SKIP() << run.error;
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_FALSE(run.err.empty());
    const std::size_t last = run.err.rfind('\n', run.err.size() - 2);
    EXPECT_EQ(run.err.substr(last == std::string::npos ? 0 : last + 1), c.line + "\n");
    // GDAL's own messages are the module's to word, never printed.
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
  }
}

}  // namespace
