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

// Checks how GPX files become map points, times, waypoints and a line describing what is flown.
// Most tests write a small file into the fixture's folder, read it with ReadGpx in the UTM system
// held here, and compare the points with what PROJ gives for the same longitudes and latitudes.
// Files that hold no path must end in a DataFileError, and IsGpxFile is tested apart, without
// reading a path.
class GpxPathTest : public testing::Test {
 protected:
  host_test::Folder folder_{"gpx_path_test"};
  // ExpectPlacedAsProjPlacesThem names the same system in its own string, so the two have to
  // change together.
  const CoordinateSystem utm_ = CoordinateSystem::FromDefinition("EPSG:32633");
};

// Expected pairs are longitude, then latitude, in degrees, and order counts. The sizes are
// asserted first because the loop indexes both lists; the tolerance is 0.01 m, UTM being in
// metres.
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
  // The segments are joined end to end, 3 + 2 = 5 points, with nothing added at the gap. A route
  // point let in would already break the size check.
  LonLats all = first;
  all.insert(all.end(), second.begin(), second.end());
  ExpectPlacedAsProjPlacesThem(ReadGpx(path, utm_).points, all);
}

TEST_F(GpxPathTest, RoutePointsWhereThereIsNoTrack) {
  const LonLats a = {{15.2, 46.2}, {15.25, 46.21}}, b = {{15.3, 46.22}};
  const std::string path = host_test::WriteGpx(folder_.Path("route.gpx"), {}, {a, b});
  ExpectPlacedAsProjPlacesThem(ReadGpx(path, utm_).points, {{15.2, 46.2}, {15.25, 46.21}, {15.3, 46.22}});
}

// Times in UTC and with an offset, a point without one, and waypoints by
// name; two tracks, the first of two segments.
TEST_F(GpxPathTest, TimesWaypointsAndWhatIsFlown) {
  const std::string path = host_test::WriteText(folder_.Path("timed.gpx"), R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="46.105" lon="15.105"><name>Hut</name></wpt>
<wpt lat="46.11" lon="15.11"></wpt>
<trk><trkseg>
<trkpt lat="46.1" lon="15.1"><time>2024-02-29T23:59:50Z</time></trkpt>
<trkpt lat="46.1" lon="15.11"><time>2024-03-01T01:00:05+01:00</time></trkpt>
</trkseg><trkseg>
<trkpt lat="46.11" lon="15.11"></trkpt>
</trkseg></trk>
<trk><trkseg><trkpt lat="46.12" lon="15.12"><time>2024-03-01T00:01:00.5Z</time></trkpt></trkseg></trk>
</gpx>
)");
  const GpxPath gpx = ReadGpx(path, utm_);
  ExpectPlacedAsProjPlacesThem(gpx.points, {{15.1, 46.1}, {15.11, 46.1}, {15.11, 46.11}, {15.12, 46.12}});
  // Times run parallel to points: a point without a time keeps an empty entry, so later times stay
  // with their own points.
  ASSERT_EQ(gpx.times.size(), 4u);
  // 2024-02-29T23:59:50Z is 1709251190 s after 1970 (a leap day).
  ASSERT_TRUE(gpx.times[0]);
  EXPECT_DOUBLE_EQ(*gpx.times[0], 1709251190.0);
  ASSERT_TRUE(gpx.times[1]);
  // 01:00:05 at +01:00 is 00:00:05 UTC on 1 March, 15 s after 23:59:50 on 29 February. Ignoring
  // the offset would give 3615.
  EXPECT_DOUBLE_EQ(*gpx.times[1] - *gpx.times[0], 15.0);
  EXPECT_FALSE(gpx.times[2]);
  ASSERT_TRUE(gpx.times[3]);
  // Ten seconds to midnight and 60.5 after it, so the fraction of a second must survive.
  EXPECT_DOUBLE_EQ(*gpx.times[3] - *gpx.times[0], 70.5);
  ASSERT_EQ(gpx.waypoints.size(), 2u);
  EXPECT_EQ(gpx.waypoints[0].name, "Hut");
  // A waypoint without a name is kept, with an empty one, rather than dropped.
  EXPECT_EQ(gpx.waypoints[1].name, "");
  ExpectPlacedAsProjPlacesThem({gpx.waypoints[0].at}, {{15.105, 46.105}});
  EXPECT_EQ(gpx.tracks, 2);
  EXPECT_EQ(gpx.segments, 3);
  EXPECT_EQ(DescribeGpxPath(gpx), "2 tracks of 3 segments, flown one after another, straight across the gaps between them");

  const GpxPath one = ReadGpx(host_test::WriteGpx(folder_.Path("one.gpx"), {{{15.1, 46.1}, {15.2, 46.1}}}, {}), utm_);
  // One track of one segment has no gap and nothing joined, so there is nothing to tell.
  EXPECT_EQ(DescribeGpxPath(one), "");
  const GpxPath routes =
      ReadGpx(host_test::WriteGpx(folder_.Path("routes.gpx"), {}, {{{15.1, 46.1}}, {{15.2, 46.1}}}), utm_);
  EXPECT_EQ(DescribeGpxPath(routes), "2 routes (no track), flown one after another");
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
      // Returning normally is reported as a failure; an exception of another type would leave the
      // catch and fail the test as well.
      ReadGpx(c.path, utm_);
      ADD_FAILURE() << "read";
    } catch (const DataFileError& e) {
      host_test::ExpectOneLineNaming(e.what(), c.path, c.says);
    }
  }
}

TEST_F(GpxPathTest, GpxIsToldFromPlainTextByNameOrFirstByte) {
  // No such file exists, so the name alone decides, whatever the case of its letters.
  EXPECT_TRUE(IsGpxFile(folder_.Path("any.GPX")));
  // Here the name does not help. The byte order mark, the spaces and the line break are passed
  // over before the first byte, '<', is judged.
  EXPECT_TRUE(IsGpxFile(host_test::WriteText(folder_.Path("track.xml"), "\xEF\xBB\xBF  \n<?xml version=\"1.0\"?><gpx/>")));
  EXPECT_FALSE(IsGpxFile(host_test::WriteText(folder_.Path("path.txt"), "500000 5100000\n")));
  // A file that cannot be read and is not named as GPX gives false, not an exception.
  EXPECT_FALSE(IsGpxFile(folder_.Path("missing.txt")));
}

}  // namespace
}  // namespace host
