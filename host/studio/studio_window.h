// tolvex3d-studio's main window: the 3D view and the 2D map of one region
// side by side, kept in step both ways. The view's position reports move
// the map's marker, the title and the status bar (the eye in the view's
// system and in longitude and latitude, its height above the ground and
// its bearing); a click or drag on the map places the eye
// (SetCameraFromTwoPoints), as a mapping application moves the 3D view
// from its own map. File opens elevation rasters and maps (the built-in
// sample by default), saves the view as a PNG file and flies along a path
// or GPX file.
//
// The keyboard stays with the 3D view, which flies with its keys while it
// has the focus: the map takes no focus from it.
#pragma once

#include <QMainWindow>
#include <QPointF>
#include <QString>

#include <memory>

#include "host/widget/tolvex3d_widget.h"

class QLabel;

namespace host {

class MapPane;
class RegionData;

class StudioWindow final : public QMainWindow {
 public:
  struct Files {
    QString dem;  // empty: the built-in sample
    QString map;  // empty: the host's own map of the heights
  };

  StudioWindow();
  ~StudioWindow() override;

  // Shows the files' region in both panes, from view's eye (by default the
  // region's centre). An empty text on success; else why not, and the
  // region shown before stays.
  QString open(const Files& files, const Tolvex3DView& view = Tolvex3DView{});

  // "Tolvex3D Studio - E 20250 N 20250 - bearing 0.0° - height 300 m"
  static QString Title(QPointF eye, double bearing, double heightAboveGround);

 private:
  void Reported(QPointF eye, double bearing, double heightAboveGround);
  void Place(QPointF eye, std::optional<QPointF> toward);
  void OpenElevation();
  void OpenMap();
  void SaveView();
  void FlyAlong();
  void Warn(const QString& text);

  Tolvex3DWidget* view_ = nullptr;
  MapPane* map_ = nullptr;
  QLabel* status_ = nullptr;
  std::unique_ptr<RegionData> region_;
  Files files_;
  double bearing_ = 0;
  double heightAboveGround_ = 300;
};

}  // namespace host
