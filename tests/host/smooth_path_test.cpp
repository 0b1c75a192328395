// Rounded corners: the path keeps within its bound of the polyline and its
// points, and a walk along it turns by little from one frame to the next.
#include "host/view/smooth_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace host {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

double SegmentDistance(PathPoint p, PathPoint a, PathPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
  const double t = squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double DistanceToPolyline(PathPoint p, const std::vector<PathPoint>& line) {
  double nearest = HUGE_VAL;
  for (std::size_t i = 1; i < line.size(); ++i) nearest = std::min(nearest, SegmentDistance(p, line[i - 1], line[i]));
  return nearest;
}

// The direction of travel at every step metres along the path, as a walk
// that looks straight ahead takes it from the segment it is on.
std::vector<double> HeadingsEvery(const std::vector<PathPoint>& path, double step) {
  std::vector<double> headings;
  double along = 0, next = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const double length = std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    const double heading = std::atan2(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    for (; next < along + length; next += step) headings.push_back(heading);
    along += length;
  }
  return headings;
}

double LargestTurn(const std::vector<double>& headings) {
  double largest = 0;
  for (std::size_t i = 1; i < headings.size(); ++i) {
    double turn = std::fabs(headings[i] - headings[i - 1]);
    turn = std::min(turn, 2 * std::numbers::pi - turn);
    largest = std::max(largest, turn);
  }
  return largest;
}

struct Corner {
  const char* name;
  double turnDegrees;  // at the middle point
  double legMetres;    // of both legs
  double metres;       // the bound asked for
  bool limitedByLegs;  // an arc half way along short legs comes nearer
};

TEST(SmoothPathTest, CornersStayWithinTheBoundAndTurnByLittleEachFrame) {
  const Corner corners[] = {
      {"right angle", 90, 1000, 5, false},
      {"gentle", 20, 1000, 5, false},
      {"sharp", 150, 1000, 5, false},
      {"wide bound", 90, 1000, 60, false},
      {"short legs", 90, 12, 5, true},
  };
  // 10 m/s at 25 frames a second.
  constexpr double kStep = 0.4;
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.name);
    const double turn = c.turnDegrees * kDegree;
    const std::vector<PathPoint> path = {
        {0, -c.legMetres}, {0, 0}, {c.legMetres * std::sin(turn), c.legMetres * std::cos(turn)}};
    const std::vector<PathPoint> smooth = SmoothPath(path, c.metres);
    ASSERT_GT(smooth.size(), path.size());
    EXPECT_EQ(smooth.front().x, path.front().x);
    EXPECT_EQ(smooth.front().y, path.front().y);
    EXPECT_EQ(smooth.back().x, path.back().x);
    EXPECT_EQ(smooth.back().y, path.back().y);
    double fromCorner = HUGE_VAL, fromLine = 0;
    for (const PathPoint& p : smooth) {
      fromCorner = std::min(fromCorner, std::hypot(p.x, p.y));
      fromLine = std::max(fromLine, DistanceToPolyline(p, path));
    }
    // It passes the corner at the bound (nearer where the legs limit it),
    // and nowhere farther from the polyline.
    if (c.limitedByLegs) {
      EXPECT_LT(fromCorner, c.metres * 0.9);
    } else {
      EXPECT_NEAR(fromCorner, c.metres, c.metres * 0.01);
    }
    EXPECT_LE(fromLine, c.metres * 1.0001);

    // A parabolic arc that starts t before the corner and ends t after it
    // bends most at its middle, by sin(turn / 2) / (t cos^2(turn / 2)) per
    // metre: a frame of kStep turns by at most that much, and half a degree
    // of sampling.
    const double t = std::min(2 * c.metres / std::sin(turn / 2), c.legMetres / 2);
    const double bend = std::sin(turn / 2) / (t * std::pow(std::cos(turn / 2), 2));
    EXPECT_LE(LargestTurn(HeadingsEvery(smooth, kStep)), bend * kStep + 0.6 * kDegree);
    // The corner itself turns all at once.
    EXPECT_NEAR(LargestTurn(HeadingsEvery(path, kStep)), turn, 1e-9);
  }
}

TEST(SmoothPathTest, NeighbouringArcsDoNotOverlapAndTheRestStaysAsItIs) {
  // A zigzag of 10 m legs: each arc reaches half way along its legs.
  std::vector<PathPoint> zigzag;
  for (int i = 0; i < 8; ++i) zigzag.push_back({i * 10.0, i % 2 ? 10.0 : 0.0});
  const std::vector<PathPoint> smooth = SmoothPath(zigzag, 50);
  for (std::size_t i = 1; i < smooth.size(); ++i) EXPECT_GT(smooth[i].x, smooth[i - 1].x) << i;

  const std::vector<PathPoint> straight = {{0, 0}, {0, 10}, {0, 10}, {0, 30}};
  const std::vector<PathPoint> once = SmoothPath(straight, 5);
  ASSERT_EQ(once.size(), 3u);  // the repeated point counts once; no corner
  EXPECT_EQ(once[1].y, 10);
  for (double metres : {0.0, -1.0}) EXPECT_EQ(SmoothPath(zigzag, metres).size(), zigzag.size());
  EXPECT_EQ(SmoothPath({{0, 0}, {5, 5}}, 5).size(), 2u);
}

}  // namespace
}  // namespace host
