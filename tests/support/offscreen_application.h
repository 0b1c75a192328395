// The process's one QApplication for the tests of the Qt backend and the
// widget, on Qt's offscreen platform: widgets are real and get real events, with no
// display. Made on first use; destroyed when the tests are done, while
// the program still runs (Qt's statics are gone by the time exit's
// handlers would destroy it).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace testing_support {

inline QApplication& OffscreenApplication() {
  class Application final : public testing::Environment {
   public:
    Application() {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }
    QApplication& application() { return *application_; }

   private:
    int argc_ = 1;
    char name_[8] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
  };
  static Application* environment = [] {
    auto* made = new Application;
    testing::AddGlobalTestEnvironment(made);  // which owns it
    return made;
  }();
  return environment->application();
}

// Delivers the events posted so far, and those they post in turn.
inline void DeliverQtEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Runs Qt's event loop until done() holds, looking every 10 ms, for at
// most timeout; whether done() held.
inline bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(10);
  QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

// A key event as X delivers it: the scancode names the key.
inline QKeyEvent* KeyEvent(QEvent::Type type, int qtKey, unsigned scancode, bool autoRepeat = false) {
  return new QKeyEvent(type, qtKey, Qt::NoModifier, scancode, 0, 0, QString(), autoRepeat);
}

}  // namespace testing_support
