/*
 * Builds the studio's window and passes data between its two panes and the region they draw.
 * Opening files makes a new region, starts the 3D view on it, then hands it to the map, and only
 * then replaces the old one. Position reports from the view set the marker, title and status line
 * and leave behind the bearing and height that a click on the map uses to place the eye. Menu
 * actions end in the same open call or in a request to the view, and failures they meet are shown
 * through one warning function.
 */
#include "host/studio/studio_window.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "host/region/gpx_path.h"
#include "host/region/region_data.h"
#include "host/studio/map_pane.h"
#include "host/view/path_file.h"
#include "platform/printable_text.h"

namespace host {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// fmod keeps the sign of its input, so a negative remainder is moved up a full turn: -90 degrees
// gives 270, and 450 gives 90.
double BearingDegrees(double bearing) {
  const double degrees = std::fmod(bearing / kDegrees, 360.0);
  return degrees < 0 ? degrees + 360.0 : degrees;
}

}  // namespace

StudioWindow::StudioWindow() {
  view_ = new Tolvex3DWidget;
  map_ = new MapPane;
  auto* panes = new QSplitter(Qt::Horizontal);
  // The splitter takes ownership of both panes, and the window of the splitter, so the raw
  // pointers kept here need no delete in normal use.
  panes->addWidget(view_);
  panes->addWidget(map_);
  panes->setStretchFactor(0, 3);
  panes->setStretchFactor(1, 2);
  // Both panes stay: the map never squeezes the view away, nor it the map.
  panes->setChildrenCollapsible(false);
  setCentralWidget(panes);

  status_ = new QLabel;
  // A permanent widget is not covered by temporary messages, so the position stays readable while
  // "Saved" is shown.
  statusBar()->addPermanentWidget(status_, 1);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("Open &elevation..."), this, &StudioWindow::OpenElevation);
  file->addAction(tr("Open &map..."), this, &StudioWindow::OpenMap);
  file->addSeparator();
  file->addAction(tr("&Save view..."), QKeySequence::Save, this, &StudioWindow::SaveView);
  file->addAction(tr("&Fly along path..."), this, &StudioWindow::FlyAlong);
  file->addAction(tr("S&top flying"), [this] { view_->stopFlight(); });
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  connect(view_, &Tolvex3DWidget::positionChanged, this,
          [this](QPointF eye, double bearing, double, double height) { Reported(eye, bearing, height); });
  connect(view_, &Tolvex3DWidget::viewSaved, this, [this](const QString& path, bool ok) {
    if (ok) {
      statusBar()->showMessage(tr("Saved %1").arg(path), 5000);
      std::printf("%s\n", path.toStdString().c_str());
      // Flushed at once, since stdout is buffered when it goes to a pipe and a reader there would
      // otherwise wait for the path.
      std::fflush(stdout);
    } else {
      Warn(tr("Could not write %1").arg(path));
    }
  });
  connect(view_, &Tolvex3DWidget::stopped, this, [this](const QString& why) { Warn(tr("The view stopped: %1").arg(why)); });
  map_->onPlace = [this](QPointF eye, std::optional<QPointF> toward) { Place(eye, toward); };
  setWindowTitle(QStringLiteral("Tolvex3D Studio"));
}

// The view and the map pane are Qt children, which QWidget's destructor
// deletes after this window's members: the view's binding would outlive
// the region it answers from. They go first.
StudioWindow::~StudioWindow() {
  // Deleting a child also takes it out of its parent's list, so the splitter does not delete it
  // again. region_ is still alive here, as members are destroyed after this body.
  delete view_;
  map_->setRegion(nullptr);
}

// The new region stays in a local pointer until the view has started on it, so a raster that
// cannot be read returns before either pane is touched.
QString StudioWindow::open(const Files& files, const Tolvex3DView& view) {
  RegionRequest request;
  request.dem = files.dem.toStdString();
  request.map = files.map.toStdString();
  std::unique_ptr<RegionData> region;
  try {
    region = std::make_unique<RegionData>(request);
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  for (const std::string& note : region->notes()) {
    std::fprintf(stderr, "studio: note: %s\n", platform::PrintableText(note).c_str());
  }
  // The view is started on the new region before the old one goes: until
  // then the control may still ask the old one.
  const QString failure = view_->start(*region, view);
  if (!failure.isEmpty()) {
    // region_ still holds the old region, so the view can go back to it. On a first open it is
    // null and there is nothing to restore.
    if (region_) view_->start(*region_);
    return failure;
  }
  map_->setRegion(region.get());
  // The map must have let go of the old region by now, because this assignment frees it. Moving
  // the pointer leaves the new region at the same address, so what both panes were given stays
  // valid.
  region_ = std::move(region);
  // Kept only after success, so OpenMap lays its map over the elevation actually shown.
  files_ = files;
  view_->setFocus();
  return {};
}

QString StudioWindow::Title(QPointF eye, double bearing, double heightAboveGround) {
  return QString::fromUtf8("Tolvex3D Studio - E %1 N %2 - bearing %3\u00B0 - height %4 m")
      .arg(eye.x(), 0, 'f', 0)
      .arg(eye.y(), 0, 'f', 0)
      .arg(BearingDegrees(bearing), 0, 'f', 1)
      .arg(heightAboveGround, 0, 'f', 0);
}

void StudioWindow::Reported(QPointF eye, double bearing, double heightAboveGround) {
  bearing_ = bearing;
  heightAboveGround_ = heightAboveGround;
  map_->setEye(eye, bearing);
  setWindowTitle(Title(eye, bearing, heightAboveGround));
  QString where = QString("E %1  N %2").arg(eye.x(), 0, 'f', 1).arg(eye.y(), 0, 'f', 1);
  // region_ is null until the first open succeeds, so a report arriving before that must not reach
  // through it.
  if (const CoordinateSystem* system = region_ ? region_->viewSystem() : nullptr) {
    where += QString(" (%1)").arg(QString::fromStdString(system->Name()));
    // x is the longitude and y the latitude. The sign becomes a letter: a y of -33.5 is shown as
    // 33.50000° S.
    const MapPoint lonLat = region_->ToLonLat({eye.x(), eye.y()});
    where += QString::fromUtf8("   %1\u00B0 %2  %3\u00B0 %4")
                 .arg(std::abs(lonLat.y), 0, 'f', 5)
                 .arg(lonLat.y < 0 ? 'S' : 'N')
                 .arg(std::abs(lonLat.x), 0, 'f', 5)
                 .arg(lonLat.x < 0 ? 'W' : 'E');
  } else {
    where += tr(" (sample metres, no longitude and latitude)");
  }
  status_->setText(where + QString::fromUtf8("   height %1 m above the ground   bearing %2\u00B0")
                               .arg(heightAboveGround, 0, 'f', 0)
                               .arg(BearingDegrees(bearing), 0, 'f', 1));
}

void StudioWindow::Place(QPointF eye, std::optional<QPointF> toward) {
  // A click keeps the bearing; a drag aims at the point dragged to.
  const QPointF at = toward.value_or(eye + QPointF(std::sin(bearing_), std::cos(bearing_)));
  view_->setCameraFromTwoPoints(eye, at, heightAboveGround_);
}

void StudioWindow::OpenElevation() {
  const QString dem = QFileDialog::getOpenFileName(this, tr("Open elevation"), QFileInfo(files_.dem).path(),
                                                   tr("Rasters (*.tif *.tiff *.hgt *.asc *.flt *.bil *.vrt);;All files (*)"));
  if (dem.isEmpty()) return;
  // The map is left empty, so one laid over the former elevation is dropped. With no view passed,
  // the eye starts from the default place.
  if (const QString failure = open(Files{dem, {}}); !failure.isEmpty()) Warn(failure);
}

void StudioWindow::OpenMap() {
  if (files_.dem.isEmpty()) {
    Warn(tr("The built-in sample has its own map; open elevation first to lay a map over it."));
    return;
  }
  const QString map = QFileDialog::getOpenFileName(this, tr("Open map"), QFileInfo(files_.dem).path(),
                                                   tr("Rasters (*.tif *.tiff *.png *.jpg *.vrt);;All files (*)"));
  if (map.isEmpty()) return;
  // Loads the elevation again along with the map, as a region is built from both at once.
  if (const QString failure = open(Files{files_.dem, map}); !failure.isEmpty()) Warn(failure);
}

void StudioWindow::SaveView() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Save view"), QStringLiteral("view.png"),
                                                    tr("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  // False here means the request was refused; the result of an accepted one comes later through
  // viewSaved.
  if (!view_->saveView(path)) Warn(tr("A picture is still being saved."));
}

void StudioWindow::FlyAlong() {
  const QString file = QFileDialog::getOpenFileName(this, tr("Fly along path"), QString(),
                                                    tr("Paths (*.txt *.gpx);;All files (*)"));
  if (file.isEmpty() || !region_) return;
  QVector<QPointF> points;
  try {
    const std::string path = file.toStdString();
    if (IsGpxFile(path)) {
      const CoordinateSystem* system = region_->viewSystem();
      if (!system) {
        Warn(tr("A GPX path lies on the Earth and the built-in sample does not; open elevation with a coordinate "
                "system first."));
        return;
      }
      // GPX points are converted to the region's coordinate system, while those of a plain path
      // file are used as they stand.
      for (const MapPoint& p : ReadGpx(path, *system).points) points.push_back({p.x, p.y});
    } else {
      for (const PathPoint& p : ReadPathFile(path)) points.push_back({p.x, p.y});
    }
  } catch (const std::exception& e) {
    Warn(QString::fromStdString(e.what()));
    return;
  }
  if (!view_->flyAlong(points)) Warn(tr("%1 needs two points or more to fly along.").arg(file));
  view_->setFocus();
}

void StudioWindow::Warn(const QString& text) {
  // Only the terminal gets the text made printable; the dialog shows it unchanged and holds the
  // caller until it is closed.
  std::fprintf(stderr, "studio: %s\n", platform::PrintableText(text.toStdString()).c_str());
  QMessageBox::warning(this, tr("Tolvex3D Studio"), text);
}

}  // namespace host
