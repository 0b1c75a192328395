// The 3D widget in a Qt application of one's own: the view over the
// built-in sample region beside a label that follows the eye.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "tolvex3d_widget.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* view = new Tolvex3DWidget;
  auto* eye = new QLabel;
  layout->addWidget(view, 1);
  layout->addWidget(eye);
  QObject::connect(view, &Tolvex3DWidget::positionChanged, eye, [eye](QPointF at, double, double, double up) {
    eye->setText(QString("E %1\nN %2\n%3 m up").arg(at.x(), 0, 'f', 0).arg(at.y(), 0, 'f', 0).arg(up, 0, 'f', 0));
  });
  if (const QString failure = view->start(Tolvex3DFiles{});  // or {.dem = "hills.tif"}
      !failure.isEmpty()) qFatal("%s", qPrintable(failure));
  window.resize(900, 500);
  window.show();
  return QApplication::exec();
}
