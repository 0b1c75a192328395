#include "host/studio/map_pane.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "host/region/map_painter.h"
#include "host/region/region_data.h"

namespace host {

namespace {

// A drag begins this far from the press, in pixels: a click's own jitter
// does not turn the view.
constexpr double kDragStart = 4;

}  // namespace

MapPane::MapPane(QWidget* parent) : QWidget(parent) {
  // Clicking the map leaves the keyboard with the 3D view, which flies on.
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(160, 160);
}

void MapPane::setRegion(const RegionData* region) {
  image_ = QImage();
  eye_.reset();
  if (region) {
    extent_ = region->heights().extent();
    const double longest = std::max(extent_.Width(), extent_.Height());
    const int w = std::max(1, static_cast<int>(std::lround(kImageSide * extent_.Width() / longest)));
    const int h = std::max(1, static_cast<int>(std::lround(kImageSide * extent_.Height() / longest)));
    platform::Bitmap picture(w, h);
    // Pixel rows from the south, as the control's map pixels run; the
    // painter draws the picture north up.
    region->map().Paint(picture, PixelRect{0, 0, w, h}, PixelGrid{longest / kImageSide, extent_.west, extent_.south});
    image_ = QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), w, h, static_cast<qsizetype>(w) * 4,
                    QImage::Format_RGB32)
                 .copy();
  }
  update();
}

void MapPane::setEye(QPointF eye, double bearing) {
  eye_ = eye;
  bearing_ = bearing;
  update();
}

QRectF MapPane::Placement() const {
  if (image_.isNull()) return {};
  const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  return {QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

std::optional<QPointF> MapPane::ToRegion(QPointF pixel) const {
  const QRectF at = Placement();
  if (at.isEmpty() || !at.contains(pixel)) return std::nullopt;
  return QPointF(extent_.west + (pixel.x() - at.left()) / at.width() * extent_.Width(),
                 extent_.north - (pixel.y() - at.top()) / at.height() * extent_.Height());
}

std::optional<QPointF> MapPane::ToPixel(QPointF point) const {
  const QRectF at = Placement();
  if (at.isEmpty()) return std::nullopt;
  return QPointF(at.left() + (point.x() - extent_.west) / extent_.Width() * at.width(),
                 at.top() + (extent_.north - point.y()) / extent_.Height() * at.height());
}

void MapPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (image_.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(Placement(), image_);
  if (!eye_) return;
  const std::optional<QPointF> at = ToPixel(*eye_);
  if (!at) return;
  painter.setRenderHint(QPainter::Antialiasing);
  // The view direction, then the eye over it. Screen y runs south.
  const QPointF ahead = *at + QPointF(std::sin(bearing_), -std::cos(bearing_)) * 28.0;
  painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(*at, ahead);
  painter.setPen(QPen(QColor::fromRgb(kMarker), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(*at, ahead);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(QColor::fromRgb(kMarker));
  painter.drawEllipse(*at, 7.0, 7.0);
}

void MapPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = ToRegion(event->position());
  if (pressed_ && onPlace) onPlace(*pressed_, std::nullopt);
}

void MapPane::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  const std::optional<QPointF> from = ToPixel(*pressed_);
  if (!from || QLineF(*from, event->position()).length() < kDragStart) return;
  const QRectF at = Placement();
  // Held to the map's edge, so a drag beyond it still aims.
  const QPointF held(std::clamp(event->position().x(), at.left(), at.right() - 0.01),
                     std::clamp(event->position().y(), at.top(), at.bottom() - 0.01));
  if (const std::optional<QPointF> toward = ToRegion(held); toward && onPlace) onPlace(*pressed_, *toward);
}

void MapPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_.reset();
}

}  // namespace host
