// Tolvex3DWidget in process, on Qt's offscreen platform: started over the
// built-in sample or over callbacks of the test's own, driven by name and
// through its helpers, followed through its signals, and flown with keys
// while it has the focus.
#include "host/widget/tolvex3d_widget.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "host/region/png_file.h"
#include "host/region/region_data.h"
#include "support/offscreen_application.h"

namespace {

using std::chrono::seconds;
using testing_support::KeyEvent;
using testing_support::OffscreenApplication;
using testing_support::RunEventsUntil;

// Loading and drawing on a software renderer, maybe under sanitizers:
// generous, as only a hang should reach it.
constexpr auto kPatience = seconds(120);
constexpr QRgb kSky = 0xFF3A63A3u;  // the control's default sky

struct Report {
  QPointF eye;
  double bearing = 0, pitch = 0, height = 0;
};

class WidgetTest : public testing::Test {
 protected:
  void SetUp() override {
    OffscreenApplication();
    widget_ = std::make_unique<Tolvex3DWidget>();
    widget_->resize(320, 200);
    QObject::connect(widget_.get(), &Tolvex3DWidget::positionChanged,
                     [this](QPointF eye, double bearing, double pitch, double height) {
                       reports_.push_back(Report{eye, bearing, pitch, height});
                     });
    QObject::connect(widget_.get(), &Tolvex3DWidget::middleOfScreen,
                     [this](QPointF centre) { middles_.push_back(centre); });
    widget_->show();
  }

  // The next report after those seen so far.
  std::optional<Report> NextReport() {
    const std::size_t seen = reports_.size();
    if (!RunEventsUntil([&] { return reports_.size() > seen; }, kPatience)) return std::nullopt;
    return reports_.back();
  }
  // Waits until the view shows ground under sky.
  bool Landscape() {
    return RunEventsUntil(
        [&] {
          const QImage shown = widget_->grab().toImage().convertToFormat(QImage::Format_RGB32);
          const QRgb top = shown.pixel(shown.width() / 2, 2), bottom = shown.pixel(shown.width() / 2, shown.height() - 3);
          return top == kSky && bottom != kSky && bottom != 0xFFFFFFFFu;
        },
        kPatience);
  }

  host::RegionData sample_{host::RegionRequest{}};
  std::unique_ptr<Tolvex3DWidget> widget_;
  std::vector<Report> reports_;
  std::vector<QPointF> middles_;
};

TEST_F(WidgetTest, StartsOverARegionAndReportsTheEyeInItsCoordinates) {
  Tolvex3DView view;
  view.eye = QPointF(21000, 19000);
  view.bearingDegrees = 90;
  ASSERT_EQ(widget_->start(sample_, view), QString());
  EXPECT_TRUE(widget_->isStarted());
  const std::optional<Report> first = NextReport();
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->eye.x(), 21000);
  EXPECT_DOUBLE_EQ(first->eye.y(), 19000);
  EXPECT_NEAR(first->bearing, std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(first->height, 300, 0.5);
  ASSERT_FALSE(middles_.empty());
  EXPECT_DOUBLE_EQ(middles_.back().x(), 21000);
  ASSERT_TRUE(widget_->eye());
  EXPECT_DOUBLE_EQ(widget_->eye()->x(), 21000);
  EXPECT_TRUE(Landscape());
}

TEST_F(WidgetTest, StartsOverFilesItOpensItselfAndSaysWhyOneCannotServe) {
  const QString missing = QString::fromStdString(testing::TempDir() + "no_such_dem_" + std::to_string(getpid()) + ".tif");
  const QString why = widget_->start(Tolvex3DFiles{.dem = missing, .map = {}});
  EXPECT_TRUE(why.contains(missing)) << why.toStdString();
  EXPECT_FALSE(widget_->isStarted());
  ASSERT_EQ(widget_->start(Tolvex3DFiles{}), QString());  // the built-in sample
  EXPECT_TRUE(widget_->isStarted());
  const std::optional<Report> first = NextReport();
  ASSERT_TRUE(first);
  const host::Extent extent = sample_.heights().extent();
  EXPECT_DOUBLE_EQ(first->eye.x(), extent.CentreX());
  EXPECT_DOUBLE_EQ(first->eye.y(), extent.CentreY());
  EXPECT_TRUE(Landscape());
}

TEST_F(WidgetTest, CallsMethodsByNameAndSaysWhyACallCannotBeMade) {
  ASSERT_EQ(widget_->start(sample_), QString());
  const std::optional<Report> first = NextReport();
  ASSERT_TRUE(first);
  QVariant result;
  QString error;
  ASSERT_TRUE(widget_->call("IsInitialised", {}, &result, &error)) << error.toStdString();
  EXPECT_EQ(result, QVariant(true));
  // One step north along the bearing, at the map scale's step (25 m).
  ASSERT_TRUE(widget_->call("MoveForward", {}, &result, &error)) << error.toStdString();
  EXPECT_FALSE(result.isValid());
  const std::optional<Report> moved = NextReport();
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->eye.y() - first->eye.y(), 25, 1e-6);
  EXPECT_NEAR(moved->eye.x(), first->eye.x(), 1e-6);

  struct Refused {
    const char* method;
    QVariantList arguments;
    const char* why;
  };
  const Refused refused[] = {
      {"FlyToTheMoon", {}, "no such method"},
      {"SetSkyColour", {1, 2}, "DISP_E_BADPARAMCOUNT"},
      {"SetSkyColour", {1, 2, "blue"}, "DISP_E_TYPEMISMATCH (0x80020005), argument 2"},
      {"SetSkyColour", {1, QVariant(QPointF(1, 2)), 3}, "argument 1 is a QPointF"},
      {"SetSunAngle", {1e12}, "DISP_E_OVERFLOW"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.method);
    error.clear();
    EXPECT_FALSE(widget_->call(r.method, r.arguments, &result, &error));
    EXPECT_TRUE(error.contains(r.why)) << error.toStdString();
  }
  // Texts and numbers the method converts.
  ASSERT_TRUE(widget_->call("SetSkyColour", {"10", 20.0, 30}, nullptr, &error)) << error.toStdString();
}

TEST_F(WidgetTest, TheHelpersPlaceTheEyeInTheRegionsCoordinates) {
  ASSERT_EQ(widget_->start(sample_), QString());
  ASSERT_TRUE(NextReport());
  // Looking due west from (20000, 21000), 500 m up.
  widget_->setCameraFromTwoPoints({20000, 21000}, {19000, 21000}, 500);
  std::optional<Report> placed = NextReport();
  ASSERT_TRUE(placed);
  EXPECT_DOUBLE_EQ(placed->eye.x(), 20000);
  EXPECT_DOUBLE_EQ(placed->eye.y(), 21000);
  EXPECT_NEAR(placed->bearing, 3 * std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(placed->height, 500, 0.5);
  widget_->updatePosition({20500, 21500});
  placed = NextReport();
  ASSERT_TRUE(placed);
  EXPECT_DOUBLE_EQ(placed->eye.x(), 20500);
  EXPECT_NEAR(placed->height, 500, 0.5);
}

// Sky pixels in the lower half of a picture: none once the view under a
// level-ish eye has loaded.
int SkyBelowTheMiddle(const platform::Bitmap& picture) {
  int sky = 0;
  for (int y = picture.height / 2; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) sky += (picture.At(x, y) | 0xFF000000u) == kSky;
  return sky;
}

// At the size asked for, whether the view is fresh, settled or moving and
// whatever the widget's own size; the widget shows its own view at its
// own size afterwards.
TEST_F(WidgetTest, SavesTheViewAsAPictureOfTheSizeAskedFor) {
  enum class Before { kNothing, kSettled, kFlying };
  const struct {
    const char* name;
    Before before;
    QSize asked;
    QSize expected;
  } cases[] = {
      {"smaller, right after the start", Before::kNothing, {160, 96}, {160, 96}},
      {"smaller, once settled", Before::kSettled, {160, 96}, {160, 96}},
      {"larger, once settled", Before::kSettled, {640, 480}, {640, 480}},
      {"the widget's own, once settled", Before::kSettled, {}, {320, 200}},
      {"larger, while flying", Before::kFlying, {400, 260}, {400, 260}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = testing::TempDir() + "widget_view_" + std::to_string(getpid()) + ".png";
    std::filesystem::remove(path);
    widget_ = std::make_unique<Tolvex3DWidget>();
    widget_->resize(320, 200);
    widget_->show();
    EXPECT_FALSE(widget_->saveView(QString::fromStdString(path)));  // not started
    ASSERT_EQ(widget_->start(sample_), QString());
    if (c.before != Before::kNothing) {
      ASSERT_TRUE(Landscape());
    }
    if (c.before == Before::kFlying) {
      ASSERT_TRUE(widget_->flyAlong({{20000, 20000}, {20000, 24000}}, 300, 2));
    }
    std::optional<std::pair<QString, bool>> saved;
    QObject::connect(widget_.get(), &Tolvex3DWidget::viewSaved,
                     [&](const QString& p, bool ok) { saved = std::make_pair(p, ok); });
    ASSERT_TRUE(widget_->saveView(QString::fromStdString(path), c.asked));
    EXPECT_FALSE(widget_->saveView(QString::fromStdString(path + ".second.png")));  // one at a time
    ASSERT_TRUE(RunEventsUntil([&] { return saved.has_value(); }, kPatience));
    EXPECT_EQ(saved->first.toStdString(), path);
    ASSERT_TRUE(saved->second);
    const platform::Bitmap picture = host::LoadPng(path);
    EXPECT_EQ(QSize(picture.width, picture.height), c.expected);
    if (c.before != Before::kFlying) {
      EXPECT_EQ(SkyBelowTheMiddle(picture), 0);
    }
    widget_->stopFlight();
    // The control's window has the widget's size again: so has the next
    // picture of no size given.
    saved.reset();
    ASSERT_TRUE(widget_->saveView(QString::fromStdString(path)));
    ASSERT_TRUE(RunEventsUntil([&] { return saved.has_value(); }, kPatience));
    const platform::Bitmap after = host::LoadPng(path);
    EXPECT_EQ(QSize(after.width, after.height), QSize(320, 200));
    EXPECT_TRUE(Landscape());
    std::filesystem::remove(path);
  }
}

TEST_F(WidgetTest, FliesAlongAPathAndStopsWhenTold) {
  EXPECT_FALSE(widget_->flyAlong({{20000, 20000}}));
  ASSERT_EQ(widget_->start(sample_), QString());
  ASSERT_TRUE(NextReport());
  ASSERT_TRUE(widget_->flyAlong({{20000, 20000}, {20000, 24000}}, 2000, 1));
  // Along the path, northward, without leaving it.
  ASSERT_TRUE(RunEventsUntil([&] { return !reports_.empty() && reports_.back().eye.y() > 20500; }, kPatience));
  EXPECT_NEAR(reports_.back().eye.x(), 20000, 1.0);
  widget_->stopFlight();
  // The last report of the walk may still come; then the eye stays.
  RunEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  const QPointF stoppedAt = *widget_->eye();
  RunEventsUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(*widget_->eye(), stoppedAt);
  EXPECT_LT(stoppedAt.y(), 24000);
}

// Keys fly the view while the widget has the keyboard focus, and not once
// another widget has taken it.
TEST_F(WidgetTest, KeysFlyTheViewOnlyWhileItHasTheFocus) {
  QWidget other;
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  widget_->activateWindow();
  widget_->setFocus();
  ASSERT_EQ(widget_->start(sample_), QString());
  const std::optional<Report> first = NextReport();
  ASSERT_TRUE(first);
  ASSERT_TRUE(RunEventsUntil([&] { return widget_->isActiveWindow() && QApplication::focusWidget(); }, seconds(5)));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(widget_->isAncestorOf(focus));
  QCoreApplication::postEvent(focus, KeyEvent(QEvent::KeyPress, Qt::Key_W, 25));
  ASSERT_TRUE(RunEventsUntil([&] { return !reports_.empty() && reports_.back().eye.y() > first->eye.y() + 50; },
                             kPatience));
  // The focus goes elsewhere with W still held: the view stops.
  other.activateWindow();
  other.setFocus();
  ASSERT_TRUE(RunEventsUntil([&] { return other.hasFocus(); }, seconds(5)));
  RunEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  const double stoppedAt = reports_.back().eye.y();
  RunEventsUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_DOUBLE_EQ(reports_.back().eye.y(), stoppedAt);
}

// Over callbacks the coordinates are the control's, as the callbacks get
// them; a second widget started takes the callbacks and stops the first.
double FlatAt100(double, double) { return 100; }

TEST_F(WidgetTest, StartsOverCallbacksAndASecondStartedWidgetStopsTheFirst) {
  EXPECT_FALSE(widget_->start(Tolvex3DCallbacks{}).isEmpty());  // no height callback
  Tolvex3DView view;
  view.eye = QPointF(1000, 2000);
  ASSERT_EQ(widget_->start(Tolvex3DCallbacks{&FlatAt100, nullptr}, view), QString());
  const std::optional<Report> first = NextReport();
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->eye.x(), 1000);
  EXPECT_DOUBLE_EQ(first->eye.y(), 2000);
  EXPECT_NEAR(first->height, 300, 0.5);

  // A picture the first was saving is told as failed when it stops.
  const std::string path = testing::TempDir() + "widget_stopped_" + std::to_string(getpid()) + ".png";
  std::optional<std::pair<QString, bool>> saved;
  QObject::connect(widget_.get(), &Tolvex3DWidget::viewSaved,
                   [&](const QString& p, bool ok) { saved = std::make_pair(p, ok); });
  ASSERT_TRUE(widget_->saveView(QString::fromStdString(path), QSize(200, 120)));

  Tolvex3DWidget second;
  second.resize(160, 100);
  second.show();
  std::vector<QPointF> seconds_;
  QObject::connect(&second, &Tolvex3DWidget::positionChanged,
                   [&](QPointF eye, double, double, double) { seconds_.push_back(eye); });
  ASSERT_EQ(second.start(sample_), QString());
  EXPECT_TRUE(second.isStarted());
  EXPECT_FALSE(widget_->isStarted());
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->first.toStdString(), path);
  EXPECT_FALSE(saved->second);
  ASSERT_TRUE(RunEventsUntil([&] { return !seconds_.empty(); }, kPatience));
  EXPECT_DOUBLE_EQ(seconds_.back().x(), 20250);

  // The second's pictures are its own size: nothing of the first's request
  // is left.
  std::optional<bool> secondSaved;
  QObject::connect(&second, &Tolvex3DWidget::viewSaved, [&](const QString&, bool ok) { secondSaved = ok; });
  ASSERT_TRUE(second.saveView(QString::fromStdString(path)));
  ASSERT_TRUE(RunEventsUntil([&] { return secondSaved.has_value(); }, kPatience));
  EXPECT_TRUE(*secondSaved);
  const platform::Bitmap picture = host::LoadPng(path);
  EXPECT_EQ(QSize(picture.width, picture.height), QSize(160, 100));
  std::filesystem::remove(path);
}

}  // namespace
