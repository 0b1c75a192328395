// GPX paths: track points, else route points, in the view's system.
#include "host/region/gpx_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/raster_fixtures.h"
#include "host/region/data_file_error.h"

namespace host {
namespace {

using host_test::LonLats;

class GpxPathTest : public testing::Test {
 protected:
  host_test::Folder folder_{"gpx_path_test"};
  const CoordinateSystem utm_ = CoordinateSystem::FromDefinition("EPSG:32633");
};

void ExpectPlacedAsProjPlacesThem(const std::vector<MapPoint>& points, const LonLats& expected) {
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::array<double, 2> proj = host_test::ProjectLonLat(expected[i][0], expected[i][1], "EPSG:32633");
    EXPECT_NEAR(points[i].x, proj[0], 0.01) << i;
    EXPECT_NEAR(points[i].y, proj[1], 0.01) << i;
  }
}

TEST_F(GpxPathTest, TrackPointsOfEverySegmentInOrder) {
  const LonLats first = {{15.1, 46.1}, {15.11, 46.1}, {15.12, 46.105}};
  const LonLats second = {{15.13, 46.11}, {15.14, 46.12}};
  // A route too, which a track outranks.
  const std::string path = host_test::WriteGpx(folder_.Path("walk.gpx"), {first, second}, {{{16, 47}, {16.1, 47}}});
  LonLats all = first;
  all.insert(all.end(), second.begin(), second.end());
  ExpectPlacedAsProjPlacesThem(ReadGpxPath(path, utm_), all);
}

TEST_F(GpxPathTest, RoutePointsWhereThereIsNoTrack) {
  const LonLats a = {{15.2, 46.2}, {15.25, 46.21}}, b = {{15.3, 46.22}};
  const std::string path = host_test::WriteGpx(folder_.Path("route.gpx"), {}, {a, b});
  ExpectPlacedAsProjPlacesThem(ReadGpxPath(path, utm_), {{15.2, 46.2}, {15.25, 46.21}, {15.3, 46.22}});
}

TEST_F(GpxPathTest, WhatIsNotAPathIsOneLineNamingTheFile) {
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {host_test::WriteGpx(folder_.Path("empty.gpx"), {}, {}), "holds no track or route point"},
      {host_test::WriteText(folder_.Path("text.gpx"), "500000 5100000\n"), "is no vector data GDAL reads"},
      {host_test::WriteText(folder_.Path("points.csv"), "x,y\n1,2\n"), "is no GPX file"},
      {folder_.Path("missing.gpx"), "cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      ReadGpxPath(c.path, utm_);
      ADD_FAILURE() << "read";
    } catch (const DataFileError& e) {
      host_test::ExpectOneLineNaming(e.what(), c.path, c.says);
    }
  }
}

TEST_F(GpxPathTest, GpxIsToldFromPlainTextByNameOrFirstByte) {
  EXPECT_TRUE(IsGpxFile(folder_.Path("any.GPX")));
  EXPECT_TRUE(IsGpxFile(host_test::WriteText(folder_.Path("track.xml"), "\xEF\xBB\xBF  \n<?xml version=\"1.0\"?><gpx/>")));
  EXPECT_FALSE(IsGpxFile(host_test::WriteText(folder_.Path("path.txt"), "500000 5100000\n")));
  EXPECT_FALSE(IsGpxFile(folder_.Path("missing.txt")));
}

}  // namespace
}  // namespace host
