// The region's files and systems: which system the view takes, what a
// file that cannot serve says, and damaged files.
#include "host/region/region_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <ogr_spatialref.h>

#include "host/geodata/gdal_system.h"
#include "host/raster_fixtures.h"
#include "host/region/data_file_error.h"

namespace host {
namespace {

using host_test::Dem;
using host_test::NorthUp;
using host_test::RasterSpec;
using host_test::WriteHeights;

// Keeps each test's files in a folder of its own. The tests build rasters whose extents and
// heights are known in advance, open them through RegionData and compare its answers with PROJ,
// GDAL or plain arithmetic.
class RegionDataTest : public testing::Test {
 protected:
  // A 20 x 20 raster rising 1 m a column eastward.
  std::string Ramp(const std::string& name, const host_test::GeoTransform& geo, const std::string& system) {
    const std::string path = folder_.Path(name);
    // The system cases write ramp.tif again and again under one name, so the old file goes first
    // and nothing of it carries over into the next case.
    std::filesystem::remove(path);
    // The height depends on the column alone: 100 m in the first column, 119 m in the last, the
    // same in every row. A point's height therefore tells how far east in the raster it was read.
    return WriteHeights(path, RasterSpec(20, 20, geo).System(system), [](int c, int) { return 100.0 + c; });
  }
  host_test::Folder folder_{"region_data_test"};
};

TEST_F(RegionDataTest, TheViewTakesTheRastersSystemOrTheUtmZoneOfItsCentre) {
  struct Case {
    const char* name;
    host_test::GeoTransform geo;
    // An empty system writes a raster without one, and an empty crs asks for none. Where both are
    // given, crs decides the view: the zone 33 raster of GivenByCrs is seen in zone 32.
    std::string system, crs;
    std::string view;  // the view's system, as a definition
  };
  // The geographic rasters are 0.2 degrees across, and the centre picks the zone. GeographicNorth
  // has its centre at 15.5 E, 46.5 N: (15.5 + 180) / 6 is 32.6, so zone 33 north, EPSG:32633.
  // GeographicWestOfGreenwich has its centre at 0.3 W, which gives 29.95 and so zone 30; a sign
  // lost there would give zone 31.
  const Case cases[] = {
      {"Projected", NorthUp(500000, 5100000, 30), "EPSG:32633", "", "EPSG:32633"},
      {"GeographicNorth", NorthUp(15.4, 46.6, 0.01), "EPSG:4326", "", "EPSG:32633"},
      {"GeographicSouth", NorthUp(-71.2, -33.3, 0.01), "EPSG:4326", "", "EPSG:32719"},
      {"GeographicWestOfGreenwich", NorthUp(-0.4, 51.6, 0.01), "EPSG:4326", "", "EPSG:32630"},
      {"GivenByCrs", NorthUp(500000, 5100000, 30), "EPSG:32633", "EPSG:32632", "EPSG:32632"},
      {"GivenAsProjString", NorthUp(15.4, 46.6, 0.01), "EPSG:4326", "+proj=utm +zone=34 +datum=WGS84", "EPSG:32634"},
      {"NoSystemOfItsOwn", NorthUp(500000, 5100000, 30), "", "EPSG:32633", "EPSG:32633"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RegionData region(Dem(Ramp("ramp.tif", c.geo, c.system), c.crs));
    ASSERT_TRUE(region.viewSystem());
    EXPECT_TRUE(region.viewSystem()->SameAs(CoordinateSystem::FromDefinition(c.view))) << region.viewSystem()->Name();
    // The one note belongs to a raster that names no system and relies on the one given.
    // Overriding a system the file does have adds no note.
    EXPECT_EQ(region.notes().size(), c.system.empty() ? 1u : 0u);
  }
}

TEST_F(RegionDataTest, AGeographicRasterOnAnotherDatumKeepsItsDatum) {
  // NAD27 at 100 W: zone 14 north, on NAD27.
  const RegionData region(Dem(Ramp("nad27.tif", NorthUp(-100.2, 40.2, 0.01), "EPSG:4267")));
  ASSERT_TRUE(region.viewSystem());
  EXPECT_TRUE(region.viewSystem()->IsProjected());
  EXPECT_NE(region.viewSystem()->Name().find("UTM zone 14N"), std::string::npos) << region.viewSystem()->Name();
  OGRSpatialReference nad27;
  nad27.importFromEPSG(4267);
  // The name alone would also match zone 14N on another datum, so the geographic system beneath
  // the projection is compared with NAD27 itself.
  EXPECT_TRUE(SrsOf(*region.viewSystem()).IsSameGeogCS(&nad27));
}

TEST_F(RegionDataTest, HeightsAreServedInTheViewsSystem) {
  // A raster in UTM zone 33 seen in zone 32: the height at a view point is
  // the raster's at the point PROJ takes it to.
  const RegionData own(Dem(Ramp("own.tif", NorthUp(300000, 5100000, 30), "EPSG:32633")));
  const RegionData other(Dem(Ramp("other.tif", NorthUp(300000, 5100000, 30), "EPSG:32633"), "EPSG:32632"));
  const CoordinateTransform toZone33(CoordinateSystem::FromDefinition("EPSG:32632"),
                                     CoordinateSystem::FromDefinition("EPSG:32633"));
  const Extent e = other.heights().extent();
  for (const double f : {0.3, 0.5, 0.7}) {
    // The three points run down the diagonal from north-west to south-east, at 30, 50 and 70
    // percent. They keep away from the edges because the raster lies turned in zone 32, and the
    // corners of its upright extent there hold no cells.
    double x = e.west + f * e.Width(), y = e.south + (1 - f) * e.Height();
    const double seen = other.heights().HeightAt(x, y);
    // Transform overwrites x and y with the zone 33 point, so the height in the view has to be
    // read before this.
    toZone33.Transform(x, y);
    EXPECT_NEAR(seen, own.heights().HeightAt(x, y), 1e-6);
  }
  // The extent holds the raster's corners as seen in zone 32.
  EXPECT_GT(e.Width(), 600);
}

TEST_F(RegionDataTest, AProjectedRasterInFeetIsShownInMetres) {
  // New York Long Island in US survey feet.
  const RegionData region(Dem(Ramp("feet.tif", NorthUp(980000, 200000, 100), "EPSG:2263")));
  ASSERT_TRUE(region.viewSystem());
  EXPECT_EQ(region.viewSystem()->MetresPerUnit(), 1.0);
  // 20 cells of 100 ft across.
  EXPECT_NEAR(region.heights().extent().Width(), 2000 * 1200.0 / 3937, 0.01);
  EXPECT_NEAR(region.heights().sampleSpacing(), 100 * 1200.0 / 3937, 1e-6);
}

// The view of a raster in feet is in metres, and is named so; an eye
// typed in the raster's own feet lies far off, and the note gives the
// same point in view metres.
TEST_F(RegionDataTest, TheMetreViewOfARasterInFeetSaysSoAndAFarEyeIsNoted) {
  const std::string feet = Ramp("feet.tif", NorthUp(980000, 200000, 100), "EPSG:2263");
  const RegionData region(Dem(feet));
  ASSERT_TRUE(region.viewSystem());
  EXPECT_EQ(region.viewSystem()->Name(), region.rasterSystem()->Name() + ", in metres");
  EXPECT_NE(region.Describe().find(", shown in " + region.rasterSystem()->Name() + ", in metres"), std::string::npos)
      << region.Describe();

  const Extent e = region.heights().extent();
  // The US survey foot is 1200/3937 m, about 0.3048006 m, so the raster's 2000 ft are about 609.6
  // m in the view.
  const double foot = 1200.0 / 3937;
  struct Case {
    const char* what;
    MapPoint eye;
    std::vector<std::string> says;  // empty: no note
    bool ownUnits = false;           // the note reads the eye in feet
  };
  // Read as metres, (981000, 199000) lies hundreds of kilometres from the heights; read as feet it
  // is the raster's centre, 1000 ft in from the west and north edges. The note must then offer
  // 981000 ft as 299009 m, whose first six digits are looked for. The eye half a width past the
  // east edge, some 305 m, is near enough for no note, and the one 50 km west fits the raster in
  // neither unit.
  const Case cases[] = {
      {"at the centre", {e.CentreX(), e.CentreY()}, {}},
      {"just outside", {e.east + e.Width() / 2, e.north}, {}},
      {"the raster's own feet",
       {981000, 199000},
       {"the eye at (981000.0, 199000.0) lies ", " km from the heights",
        "feet.tif's own units (US survey foot) (981000.0, 199000.0) is (" + std::to_string(981000 * foot).substr(0, 6)},
       true},
      {"far off in metres", {e.west - 50000, e.south}, {"lies 50.0 km from the heights"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> note = region.FarEyeNote(c.eye);
    ASSERT_EQ(note.has_value(), !c.says.empty()) << note.value_or("");
    if (!note) continue;
    for (const std::string& part : c.says) EXPECT_NE(note->find(part), std::string::npos) << part << "\n" << *note;
    // The hint about feet must also be absent where it does not apply: an eye that is simply far
    // away gets the distance alone.
    EXPECT_EQ(note->find("own units") != std::string::npos, c.ownUnits) << *note;
  }
}

TEST_F(RegionDataTest, LongitudeAndLatitudeArePlacedAsProjPlacesThem) {
  const RegionData region(Dem(Ramp("south.tif", NorthUp(-71.2, -33.3, 0.01), "EPSG:4326")));
  const MapPoint placed = region.FromLonLat(-71.1, -33.4);
  const std::array<double, 2> proj = host_test::ProjectLonLat(-71.1, -33.4, "EPSG:32719");
  EXPECT_NEAR(placed.x, proj[0], 1.0);
  EXPECT_NEAR(placed.y, proj[1], 1.0);
  // Southern UTM zones count northings from 10,000,000 m at the equator, so 33.4 S comes to about
  // 6.3 million. A northern zone would give a negative northing here.
  EXPECT_GT(placed.y, 6e6);
  const MapPoint back = region.ToLonLat(placed);
  EXPECT_NEAR(back.x, -71.1, 1e-9);
  EXPECT_NEAR(back.y, -33.4, 1e-9);

  // Without a system there is nowhere to place them.
  const RegionData local(Dem(Ramp("local.tif", NorthUp(0, 600, 30), "")));
  EXPECT_FALSE(local.viewSystem());
  EXPECT_THROW(local.FromLonLat(15, 46), std::invalid_argument);
  const RegionData sample(RegionRequest{});
  EXPECT_THROW(sample.FromLonLat(15, 46), std::invalid_argument);
}

TEST_F(RegionDataTest, ACrsAViewCannotTakeIsRefused) {
  const std::string path = Ramp("ramp.tif", NorthUp(500000, 5100000, 30), "EPSG:32633");
  // The first is a valid system but geographic, while a view needs a projected one; the other two
  // name no system at all.
  for (const char* crs : {"EPSG:4326", "no such system", "EPSG:999999"}) {
    SCOPED_TRACE(crs);
    try {
      const RegionData region(Dem(path, crs));
      ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& e) {
      // rfind with position 0 can match only at the very start, so the message has to begin with
      // the option's name.
      EXPECT_EQ(std::string(e.what()).rfind("--crs: ", 0), 0u) << e.what();
    }
  }
}

TEST_F(RegionDataTest, ARasterThatCannotServeIsOneLineNamingIt) {
  struct Case {
    const char* name;
    std::string path;
    const char* says;
  };
  const auto text = [this](const char* name, const std::string& content) {
    return host_test::WriteText(folder_.Path(name), content);
  };
  // Two cells of 1e308 make 2e308, beyond the largest double of about 1.8e308, so the far edge
  // becomes infinite although each number in the header is finite.
  const std::string cellsOverflow = "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1e308\n1 2\n3 4\n";
  // InfiniteEdge overflows at 1.7e308 + 1e308. NoFiniteCentre has finite edges, 1.7e308 and
  // 1.71e308, but their sum overflows, and with it a centre taken as half of it. In
  // FlatGeotransform columns and rows step in the same direction (1 * 1 - 1 * 1 = 0), so the cells
  // all fall on one line.
  std::vector<Case> cases = {
      {"NotARaster", text("hello.tif", "hello"), "is no raster GDAL reads"},
      {"Empty", text("empty.tif", ""), "is no raster GDAL reads"},
      {"InfiniteExtent", text("endless.asc", cellsOverflow), "extent is not finite"},
      {"InfiniteEdge", text("edge.asc", "ncols 1 nrows 1 xllcorner 1.7e308 yllcorner 0 cellsize 1e308\n1\n"),
       "not finite"},
      {"NoFiniteCentre", text("centre.asc", "ncols 1 nrows 1 xllcorner 1.7e308 yllcorner 0 cellsize 1e307\n1\n"),
       "extent is not finite"},
      {"NoGeotransform", WriteHeights(folder_.Path("plain.png"), RasterSpec(4, 4).Type(GDT_Byte).Driver("PNG"),
                                      [](int c, int) { return c; }),
       "has no geotransform"},
      {"FlatGeotransform",
       WriteHeights(folder_.Path("flat.tif"), RasterSpec(4, 4, host_test::GeoTransform{0, 1, 1, 0, 1, 1}),
                    [](int c, int) { return c; }),
       "has no extent"},
      {"ComplexHeights",
       WriteHeights(folder_.Path("complex.tif"), RasterSpec(4, 4, NorthUp(0, 4, 1)).Type(GDT_CFloat32),
                    [](int c, int) { return c; }),
       "complex"},
  };
  // One strip of 3000 x 3000 single-precision cells, 36 MB a block, more
  // than GDAL's quarter of the 32 MiB cache: never written, so small.
  const std::string strip = folder_.Path("strip.tif");
  {
    StartGdal();
    const char* options[] = {"COMPRESS=DEFLATE", "BLOCKYSIZE=3000", "SPARSE_OK=TRUE", nullptr};
    GDALDataset* d = GetGDALDriverManager()->GetDriverByName("GTiff")->Create(strip.c_str(), 3000, 3000, 1,
                                                                               GDT_Float32, const_cast<char**>(options));
    host_test::GeoTransform geo = NorthUp(0, 3000, 1);
    d->SetGeoTransform(geo.data());
    // Closing writes the header out; the file must be complete on disk before the loop below opens
    // it.
    GDALClose(d);
  }
  cases.push_back({"OneHugeBlock", strip, "too large for memory"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegionRequest request = Dem(c.path);
    request.cacheBytes = kSmallestCacheBytes;
    // Stays empty if the raster is accepted, so a case that is wrongly taken fails the check below
    // for want of the file's name. The refusal has to come at opening, since no cell is read here.
    std::string said;
    try {
      const RegionData region(request);
    } catch (const DataFileError& e) {
      said = e.what();
    }
    host_test::ExpectOneLineNaming(said, c.path, c.says);
  }
}

// Whatever the bytes: a raster whose every cell reads, or one printable
// line that names the file, at opening or at reading.
void ExpectRasterOrOneLine(const std::string& path) {
  // Only DataFileError is caught: any other exception leaves the helper and fails the test. Each
  // cell is read because a file may open well and fail only at its data.
  try {
    const RegionData region(Dem(path));
    const ElevationRaster& raster = *region.raster();
    for (int l = 0; l < raster.rows(); ++l)
      for (int c = 0; c < raster.columns(); ++c) raster.Cell(c, l);
  } catch (const DataFileError& e) {
    const std::string message = e.what();
    ASSERT_EQ(message.rfind(path + ": ", 0), 0u) << message;
    ASSERT_LT(message.size(), path.size() + 260) << message;
    // A line break is not printable, so this also holds the message to one line. The cast matters
    // because isprint is undefined for negative char values.
    for (const char c : message) ASSERT_TRUE(std::isprint(static_cast<unsigned char>(c))) << message;
  }
}

TEST_F(RegionDataTest, DamagedFilesGiveARasterOrOneClearLine) {
  const std::string grid =
      "NCOLS 4\r\nnrows 3\r\nxllcenter -12.5\r\nyllcenter 3e2\r\ncellsize 2.5\r\nnodata_value -9999\r\n"
      "10.5 11 -9999 12\r\n13 14.25 15 16\r\n-9999 18 19 20\r\n";
  const std::string path = folder_.Path("damaged.asc");
  // Runs from the empty file to the whole grid, so the cut falls once after every byte, within
  // keywords, numbers and the CR LF pairs.
  for (std::size_t length = 0; length <= grid.size(); ++length) {
    host_test::WriteText(path, grid.substr(0, length));
    ExpectRasterOrOneLine(path);
  }
  // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = grid;
    // One to four bytes are drawn in turn as the rounds go on. A draw may hit the same place twice
    // or put back the byte already there, so some rounds change less.
    for (int flips = 1 + round % 4; flips > 0; --flips) damaged[random() % damaged.size()] = static_cast<char>(byte(random));
    host_test::WriteText(path, damaged);
    ExpectRasterOrOneLine(path);
  }
  // A header promising far more than the file holds is cut short, not
  // made room for.
  host_test::WriteText(path, "ncols 10000 nrows 10000 xllcorner 0 yllcorner 0 cellsize 1\n1 2 3\n");
  ExpectRasterOrOneLine(path);

  // A tiled GeoTIFF cut short: it opens, and the tiles that are gone fail
  // when read, naming the file.
  const std::string tiff = WriteHeights(folder_.Path("cut.tif"),
                                        RasterSpec(256, 256, NorthUp(0, 256, 1))
                                            .Options({"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64", "COMPRESS=DEFLATE"}),
                                        [](int c, int l) { return std::sin(c * 0.3) * std::cos(l * 0.7) * 100; });
  std::filesystem::resize_file(tiff, std::filesystem::file_size(tiff) / 2);
  // Built outside the try: the cut file must still open, and an error here would fail the test
  // rather than pass for the expected one.
  const RegionData region(Dem(tiff));
  try {
    // Steps of 16 cells touch each of the 64-cell tiles, so whichever tiles were lost, one of them
    // is asked for.
    for (int l = 0; l < 256; l += 16)
      for (int c = 0; c < 256; c += 16) region.raster()->Cell(c, l);
    ADD_FAILURE() << "every tile read";
  } catch (const DataFileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(tiff + ": cannot read its cells", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace host

namespace host {
namespace {

TEST_F(RegionDataTest, ACopyForAnotherThreadAnswersAsTheRegionFromTheFilesAsOpened) {
  const std::string dem = Ramp("copied.tif", NorthUp(500000, 5000200, 10), "EPSG:32633");
  const std::string map = host_test::WriteRaster(
      folder_.Path("copied_map.tif"),
      RasterSpec(10, 10, NorthUp(500050, 5000150, 10)).System("EPSG:32633").Bands(3).Type(GDT_Byte),
      [](int b, int c, int l) { return (b * 70 + c * 11 + l * 23) % 256; });
  RegionRequest request;
  request.dem = dem;
  request.map = map;
  const RegionData region(request);
  const auto reopen = region.Reopener();
  ASSERT_TRUE(reopen);
  const std::unique_ptr<RegionData> copy = reopen();
  // The first point is close to the raster's south-west corner, the second well inside and the
  // third far outside, so the answer beyond the data must agree too. The comparison is exact, as
  // both read the same cells by the same arithmetic.
  for (const MapPoint p : {MapPoint{500003.5, 5000011}, MapPoint{500150.25, 5000100.5}, MapPoint{499000, 4990000}}) {
    EXPECT_EQ(copy->heights().HeightAt(p.x, p.y), region.heights().HeightAt(p.x, p.y)) << p.x << ", " << p.y;
  }
  // 32 pixels of 7 m span 224 m, more than the 100 m map on every side, so the tile compares the
  // map's edges and the surroundings as well as its inside.
  const PixelRect rect{0, 0, 32, 32};
  const PixelGrid grid{7, 500000, 5000000};
  platform::Bitmap mine(32, 32), theirs(32, 32);
  region.map().Paint(mine, rect, grid);
  copy->map().Paint(theirs, rect, grid);
  EXPECT_TRUE(mine.pixels == theirs.pixels);

  // A file written again since is not the one the region answers from.
  host_test::WriteHeights(dem, RasterSpec(20, 20, NorthUp(500000, 5000200, 10)).System("EPSG:32633"),
                          [](int, int l) { return 100.0 + l; });
  // The new file has the same cells, place and system and differs only in its heights, so a check
  // of its shape would not notice. The reopener must refuse rather than hand out a copy that
  // disagrees with the region.
  EXPECT_THROW(reopen(), DataFileError);
}

TEST_F(RegionDataTest, NoCopyOfTheSampleOrOfRastersAlreadyOpen) {
  EXPECT_FALSE(RegionData(RegionRequest{}).Reopener());
  const std::string dem = Ramp("open.tif", NorthUp(500000, 5000200, 10), "EPSG:32633");
  // The dataset comes already open under a mere label and the request names no file, so there is
  // no path from which a second copy could be opened.
  const RegionData opened(RegionRequest{}, OpenRaster{"the open raster", OpenDataFile(dem, DataKind::kRaster)});
  EXPECT_FALSE(opened.Reopener());
}

}  // namespace
}  // namespace host
