// Starts the installed widget over the built-in sample, offscreen, waits
// for its first position report and a saved view, and checks that the view
// shows ground under a sky of a colour the sample's map never has.
//   qt-consumer OUT.png
#include <QApplication>
#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <cstdio>

#include "tolvex3d_widget.h"

namespace {

int Fail(const char* why) {
  std::fprintf(stderr, "qt-consumer: %s\n", why);
  return 1;
}

// Runs the event loop until done() holds, or gives up after a minute (a
// bound on a hang, not a measure of speed).
template <typename Done>
bool Until(Done done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(10);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: qt-consumer OUT.png");
  QApplication application(argc, argv);
  Tolvex3DWidget view;
  view.resize(160, 100);
  int reports = 0;
  QObject::connect(&view, &Tolvex3DWidget::positionChanged, &view, [&](QPointF, double, double, double) { ++reports; });
  bool saved = false, savedOk = false;
  QObject::connect(&view, &Tolvex3DWidget::viewSaved, &view, [&](const QString&, bool ok) {
    saved = true;
    savedOk = ok;
  });
  view.show();
  if (const QString failure = view.start(Tolvex3DFiles{}); !failure.isEmpty()) return Fail(qPrintable(failure));
  if (!view.isStarted()) return Fail("the widget did not start");
  QString error;
  if (!view.call(QStringLiteral("SetSkyColour"), {255, 0, 255}, nullptr, &error)) return Fail(qPrintable(error));
  if (!Until([&] { return reports > 0; })) return Fail("no position report arrived");
  if (!view.eye()) return Fail("no eye after a position report");
  // The control loads its chunks a frame at a time: the view is saved again
  // until the ground has come (each save takes a frame).
  const QColor sky(255, 0, 255);
  QImage picture;
  for (int attempt = 0; attempt < 600; ++attempt) {
    saved = false;
    if (!view.saveView(QString::fromLocal8Bit(argv[1]))) return Fail("saveView refused");
    if (!Until([&] { return saved; }) || !savedOk) return Fail("the view was not saved");
    picture = QImage(QString::fromLocal8Bit(argv[1]));
    if (picture.size() != view.size()) return Fail("the saved view is not of the widget's size");
    if (picture.pixelColor(picture.width() / 2, picture.height() - 1) != sky) break;
  }
  if (picture.pixelColor(picture.width() / 2, picture.height() - 1) == sky) return Fail("no ground at the foot of the view");
  if (picture.pixelColor(picture.width() / 2, 0) != sky) return Fail("no sky at the top of the view");
  return 0;
}
