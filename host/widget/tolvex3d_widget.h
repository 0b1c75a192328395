// Tolvex3DWidget: the 3D terrain control as a Qt widget, for a Qt
// application of one's own. Put it in any layout, start it over a region
// of the host's geodata (host/region) or over callbacks of the
// application's own, drive it by the automation methods' names or through
// the typed helpers below, and follow the eye through positionChanged.
//
//   auto* view = new Tolvex3DWidget(window);
//   layout->addWidget(view);
//   connect(view, &Tolvex3DWidget::positionChanged, map, &MyMap::moveMarker);
//   view->start(region);
//
// The control draws with the graphics module beside the control's library
// (no GPU needed) and paints each picture in the widget whole. Its keys
// (W, S, A, D and the others of its settings) fly the view while the
// widget has the keyboard focus; dragging with the left button turns it.
//
// Coordinates: over a region they are the region's own (its view system's
// metres, however large), as every signal and helper gives them; over
// callbacks they are the control's, as the callbacks receive them.
// Bearings and pitches in signals are radians, bearings clockwise from
// north.
//
// The control's callbacks are one table for the process: one widget at a
// time is started, and starting another stops the first. Everything runs
// on the application's (GUI) thread.
#pragma once

#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <memory>
#include <optional>

#include "tolvex3d/host_callbacks.h"

// The widget's library exports this class alone.
#define TOLVEX3D_WIDGET_API __attribute__((visibility("default")))

namespace host {
class RegionData;
}

// What the control is started with (Init's arguments) and the first
// view.
struct Tolvex3DView {
  QString mapType = QStringLiteral("Sample");
  double pixelsPerKm = 400;  // the map's pixels a kilometre: its scale for the drape
  double mapScale = 25000;
  QString iniFile;  // settings; empty: every setting its default
  QString iniSection;
  // The eye; over a region, empty means its centre.
  std::optional<QPointF> eye;
  double heightAboveGround = 300;
  double bearingDegrees = 0;
  double pitchDegrees = -10;
};
// The application's own data, in the control's coordinates: the ground
// height (required) and the map tiles (none: the ground is drawn white).
struct Tolvex3DCallbacks {
  TolvexHeightCallback height = nullptr;
  TolvexMapTileCallback mapTile = nullptr;
};

// Files the widget reads itself: heights from dem (any elevation raster
// GDAL reads; empty: the built-in sample region) under map (any map
// raster; empty: shaded relief of the heights).
struct Tolvex3DFiles {
  QString dem;
  QString map;
};

class TOLVEX3D_WIDGET_API Tolvex3DWidget : public QWidget {
  Q_OBJECT

 public:
  explicit Tolvex3DWidget(QWidget* parent = nullptr);
  ~Tolvex3DWidget() override;

  // Starts (or restarts) the view over region, which must outlive the
  // widget or its next start. An empty text on success, else why not.
  QString start(const host::RegionData& region, const Tolvex3DView& view = Tolvex3DView{});
  // The same over a region the widget opens from files and keeps until
  // its next start; the reason a file cannot serve otherwise.
  QString start(const Tolvex3DFiles& files, const Tolvex3DView& view = Tolvex3DView{});
  // The same over the application's callbacks.
  QString start(const Tolvex3DCallbacks& callbacks, const Tolvex3DView& view = Tolvex3DView{});
  bool isStarted() const;

  QSize sizeHint() const override;

  // Calls an automation method by its name ("MoveForward", "SetSkyColour",
  // "SetMoveMode"), with numbers, booleans and texts as arguments in the
  // order the method takes them; coordinates are the control's (the
  // helpers below translate a region's). The result (none for a method
  // without one) goes to *result. False, with the reason in *error, for an
  // unknown name or arguments the method cannot take; methods with output
  // parameters are reached through the helpers.
  bool call(const QString& method, const QVariantList& arguments = {}, QVariant* result = nullptr,
            QString* error = nullptr);

  // Places the eye at eye, heightAboveGround metres up, looking toward
  // toward (SetCameraFromTwoPoints).
  void setCameraFromTwoPoints(QPointF eye, QPointF toward, double heightAboveGround);
  // Moves the eye to a new centre, keeping its height above the ground
  // (UpdatePosition).
  void updatePosition(QPointF centre);
  // The eye as last reported; empty before the first report.
  std::optional<QPointF> eye() const;
  // Ground-following (false, the default) or free flight.
  void setFreeFlight(bool on);
  // Saves the view as a PNG file of size pixels (the widget's size when
  // empty) once the view has loaded and settled at that size (a view that
  // keeps moving, within two seconds); viewSaved tells how it went (not
  // saved also when the view stops or is started anew first). At
  // another size than the widget's the view is drawn afresh at that size,
  // the widget showing the view as it was meanwhile. False while an
  // earlier picture is still being saved, or before a start.
  bool saveView(const QString& path, QSize size = QSize());
  // Flies along the points at metresPerSecond, turning toward the point
  // secondsAhead ahead, keeping the height above the ground; false for
  // fewer than two points or a coordinate that is not finite.
  bool flyAlong(const QVector<QPointF>& points, int metresPerSecond = 200, int secondsAhead = 2);
  void stopFlight();

 signals:
  // The eye moved (at most as often as the settings' TimeForUpdateMainMap).
  void positionChanged(QPointF eye, double bearing, double pitch, double heightAboveGround);
  // The point the host's 2D map should centre on (the eye, or ahead of it
  // by the control's offset marker).
  void middleOfScreen(QPointF centre);
  void viewSaved(const QString& path, bool ok);
  // The view cannot go on: the region failed to answer, or the control
  // stopped on a graphics failure. why says so.
  void stopped(const QString& why);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
