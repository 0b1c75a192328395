// The studio's 2D map pane in process, on Qt's offscreen platform: the
// region fitted north up, the marker where the eye is, and the press and
// drag that place and aim the eye, in the region's coordinates.
#include "host/studio/map_pane.h"

#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/region/region_data.h"
#include "support/offscreen_application.h"

namespace {

using testing_support::DeliverQtEvents;
using testing_support::OffscreenApplication;

struct Placed {
  QPointF eye;
  std::optional<QPointF> toward;
};

class MapPaneTest : public testing::Test {
 protected:
  void SetUp() override {
    // Wider than high: the square sample is fitted to the height, centred.
    pane_.resize(500, 300);
    pane_.setRegion(&sample_);
    pane_.onPlace = [this](QPointF eye, std::optional<QPointF> toward) { placed_.push_back({eye, toward}); };
    pane_.show();
    DeliverQtEvents();
  }
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, pane_.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&pane_, &event);
  }

  QApplication& application_ = OffscreenApplication();  // before any widget
  host::RegionData sample_{host::RegionRequest{}};
  host::MapPane pane_;
  std::vector<Placed> placed_;
};

TEST_F(MapPaneTest, FitsTheRegionNorthUpAndMapsBothWays) {
  const host::Extent extent = sample_.heights().extent();
  // The north-west corner at the top left of the fitted square, the
  // south-east at its bottom right.
  const std::optional<QPointF> northWest = pane_.ToPixel({extent.west, extent.north});
  const std::optional<QPointF> southEast = pane_.ToPixel({extent.east, extent.south});
  ASSERT_TRUE(northWest && southEast);
  EXPECT_NEAR(northWest->y(), 0, 1e-9);
  EXPECT_NEAR(southEast->y(), 300, 1e-9);
  EXPECT_NEAR(northWest->x(), 100, 1e-9);
  EXPECT_NEAR(southEast->x(), 400, 1e-9);
  const QPointF point(extent.west + extent.Width() * 0.3, extent.south + extent.Height() * 0.8);
  const std::optional<QPointF> pixel = pane_.ToPixel(point);
  ASSERT_TRUE(pixel);
  const std::optional<QPointF> back = pane_.ToRegion(*pixel);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x(), point.x(), 1e-6);
  EXPECT_NEAR(back->y(), point.y(), 1e-6);
  // Beside the map there is no region.
  EXPECT_FALSE(pane_.ToRegion({50, 150}));
  pane_.setRegion(nullptr);
  EXPECT_FALSE(pane_.ToPixel(point));
}

TEST_F(MapPaneTest, DrawsTheMarkerWhereTheEyeIs) {
  const host::Extent extent = sample_.heights().extent();
  const QPointF eye(extent.west + extent.Width() * 0.25, extent.south + extent.Height() * 0.75);
  auto markerAt = [&](QPointF pixel) {
    const QImage shown = pane_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.pixel(pixel.toPoint()) == host::MapPane::kMarker;
  };
  const QPointF pixel = *pane_.ToPixel(eye);
  EXPECT_FALSE(markerAt(pixel));
  pane_.setEye(eye, 0);
  EXPECT_TRUE(markerAt(pixel));
  // Looking north, the view line runs up from the eye and not down.
  EXPECT_TRUE(markerAt(pixel + QPointF(0, -20)));
  EXPECT_FALSE(markerAt(pixel + QPointF(0, 20)));
}

TEST_F(MapPaneTest, APressPlacesTheEyeAndADragAimsIt) {
  const QPointF press(250, 150);
  Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
  Mouse(QEvent::MouseMove, press + QPointF(2, 0), Qt::LeftButton);  // a click's jitter: no aim
  Mouse(QEvent::MouseMove, press + QPointF(40, 0), Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPointF(480, 150), Qt::LeftButton);  // beyond the map: held to its edge
  Mouse(QEvent::MouseButtonRelease, QPointF(480, 150), Qt::NoButton);
  Mouse(QEvent::MouseMove, press + QPointF(60, 0), Qt::NoButton);  // released: nothing
  ASSERT_EQ(placed_.size(), 3u);
  const QPointF eye = *pane_.ToRegion(press);
  EXPECT_EQ(placed_[0].eye, eye);
  EXPECT_FALSE(placed_[0].toward);
  ASSERT_TRUE(placed_[1].toward);
  EXPECT_EQ(placed_[1].eye, eye);
  EXPECT_NEAR(placed_[1].toward->x(), pane_.ToRegion(press + QPointF(40, 0))->x(), 1e-6);
  EXPECT_NEAR(placed_[1].toward->y(), eye.y(), 1e-6);
  ASSERT_TRUE(placed_[2].toward);
  EXPECT_NEAR(placed_[2].toward->x(), sample_.heights().extent().east, sample_.heights().extent().Width() / 100);
  // A press beside the map places nothing.
  Mouse(QEvent::MouseButtonPress, QPointF(20, 150), Qt::LeftButton);
  EXPECT_EQ(placed_.size(), 3u);
}

}  // namespace
