// The studio's 2D map: the region's map as the host's geodata draws it,
// fitted to the pane north up, with the eye's marker and its view
// direction. A click places the eye at the point clicked, keeping its
// bearing; a drag from there turns it toward the point dragged to.
//
// Everything runs on the GUI thread.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

#include "host/region/height_source.h"

namespace host {

class RegionData;

class MapPane final : public QWidget {
 public:
  // The marker's colour, kept out of the maps' own palettes.
  static constexpr QRgb kMarker = 0xFFFF00FFu;

  explicit MapPane(QWidget* parent = nullptr);

  // Draws region's map over its heights' extent (long side kImageSide
  // pixels) and shows it; region must outlive the pane or the next call.
  // Null shows nothing.
  void setRegion(const RegionData* region);
  // Moves the marker; bearing in radians clockwise from north.
  void setEye(QPointF eye, double bearing);

  // A press (toward empty) and each move of a drag (toward the point under
  // the pointer), in the region's coordinates.
  std::function<void(QPointF eye, std::optional<QPointF> toward)> onPlace;

  // Between the pane's pixels and the region's coordinates; empty while no
  // region is shown or the point is off the map.
  std::optional<QPointF> ToRegion(QPointF pixel) const;
  std::optional<QPointF> ToPixel(QPointF point) const;

  QSize sizeHint() const override { return {480, 480}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static constexpr int kImageSide = 768;
  // Where the map is drawn in the pane.
  QRectF Placement() const;

  Extent extent_;
  QImage image_;
  std::optional<QPointF> eye_;
  double bearing_ = 0;
  std::optional<QPointF> pressed_;
};

}  // namespace host
