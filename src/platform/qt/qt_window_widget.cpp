#include "platform/qt/qt_window_widget.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/control_base.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_window_system.h"

namespace platform {

namespace {

// Synthetic key events (a test's, an input method's) carry no scancode;
// they are told apart by their Qt key instead, above every X keycode.
constexpr int kKeyWithoutScancode = 1 << 16;

int PhysicalKey(const QKeyEvent& event) {
  const auto scancode = static_cast<int>(event.nativeScanCode());
  return scancode != 0 ? scancode : kKeyWithoutScancode + event.key();
}

}  // namespace

QtWindowWidget::QtWindowWidget(QtWindowSystem& system, HWND hwnd, QWidget* parent)
    : QWidget(parent), system_(system), hwnd_(hwnd) {
  // Every pixel is the window's picture: Qt need not clear behind it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse moves come without a button too, as Windows sends them.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  const Rect client = system_.ClientRect(hwnd_);
  resize(client.Width(), client.Height());
}

void QtWindowWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Bitmap* picture = system_.Picture(hwnd_);
  if (!picture || picture->width <= 0 || picture->height <= 0) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  // The pixels are 0xAARRGGBB words, Qt's RGB32 (whose top byte it
  // ignores); wrapped, not copied.
  const QImage image(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                     static_cast<qsizetype>(picture->width) * 4, QImage::Format_RGB32);
  painter.drawImage(0, 0, image);
  // Between a resize and the next paint of the window the picture may be
  // smaller than the widget.
  if (picture->width < width()) painter.fillRect(picture->width, 0, width() - picture->width, height(), Qt::white);
  if (picture->height < height()) painter.fillRect(0, picture->height, width(), height() - picture->height, Qt::white);
}

void QtWindowWidget::resizeEvent(QResizeEvent*) {
  const int w = width(), h = height();
  if (system_.ClientRect(hwnd_) == Rect{0, 0, w, h}) return;
  system_.Resize(hwnd_, w, h);
  system_.SendMessage(hwnd_, WM_SIZE, 0, MakePointParam(w, h));
}

void QtWindowWidget::SendMouse(std::uint32_t message, QMouseEvent& event) {
  // Windows sends mouse messages only over the window unless it captures
  // the mouse, and the control does not; Qt grabs it while a button is
  // down, so moves beyond the widget are dropped here.
  const QPoint at = event.position().toPoint();
  if (!rect().contains(at)) return;
  const std::uint32_t flags = (event.buttons() & Qt::LeftButton) ? MK_LBUTTON : 0;
  system_.SendMessage(hwnd_, message, flags, MakePointParam(at.x(), at.y()));
}

void QtWindowWidget::mousePressEvent(QMouseEvent* event) {
  // Qt has given the focus before the press arrives, as Windows does.
  if (event->button() == Qt::LeftButton) SendMouse(WM_LBUTTONDOWN, *event);
}

void QtWindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouse(WM_LBUTTONUP, *event);
}

void QtWindowWidget::mouseMoveEvent(QMouseEvent* event) { SendMouse(WM_MOUSEMOVE, *event); }

void QtWindowWidget::keyPressEvent(QKeyEvent* event) {
  // A repeat of a held key is no new press; the key state knows it.
  system_.keyboard().KeyDown(PhysicalKey(*event), VirtualKeyFromQt(event->key(), event->modifiers()));
  event->ignore();
}

void QtWindowWidget::keyReleaseEvent(QKeyEvent* event) {
  // X sends a release before every repeated press; the key stays down.
  if (!event->isAutoRepeat()) system_.keyboard().KeyUp(PhysicalKey(*event));
  event->ignore();
}

void QtWindowWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  system_.SetFocus(hwnd_);
}

void QtWindowWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // The keys are released where this window cannot hear them.
  system_.keyboard().ReleaseAll();
  if (system_.FocusWindow() == hwnd_) system_.SetFocus(0);
}

bool QtWindowWidget::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A top-level window passes its activation on to its children.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) FollowActivation();
  return handled;
}

void QtWindowWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FollowActivation();
}

void QtWindowWidget::FollowActivation() {
  if (isActiveWindow()) {
    system_.SetForegroundWindow(hwnd_);
  } else if (system_.ForegroundWindow() == hwnd_) {
    system_.keyboard().ReleaseAll();
    system_.SetForegroundWindow(0);
  }
}

}  // namespace platform
