// The process's one QApplication for the Qt backend's tests, on Qt's
// offscreen platform: widgets are real and get real events, with no
// display. Made on first use, kept until the process ends.
#pragma once

#include <QApplication>
#include <QKeyEvent>

namespace platform {

inline QApplication& OffscreenApplication() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *application;
}

// Delivers the events posted so far, and those they post in turn.
inline void DeliverQtEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// A key event as X delivers it: the scancode names the key.
inline QKeyEvent* KeyEvent(QEvent::Type type, int qtKey, unsigned scancode, bool autoRepeat = false) {
  return new QKeyEvent(type, qtKey, Qt::NoModifier, scancode, 0, 0, QString(), autoRepeat);
}

}  // namespace platform
