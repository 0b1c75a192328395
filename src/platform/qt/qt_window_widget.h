// The QWidget that shows one window of a QtWindowSystem and turns its Qt
// events into that window's messages and key state. Made only by the
// system (QtWindowSystem::WidgetOf); hosts see a plain QWidget.
#pragma once

#include <QWidget>

#include "platform/win_types.h"

namespace platform {

class QtWindowSystem;

class QtWindowWidget final : public QWidget {
 public:
  // system must outlive the widget, or destroy it with the window.
  QtWindowWidget(QtWindowSystem& system, HWND hwnd, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SendMouse(std::uint32_t message, QMouseEvent& event);
  void FollowActivation();

  QtWindowSystem& system_;
  HWND hwnd_;
};

}  // namespace platform
