// tolvex3d-studio: the 3D view and the 2D map of a region side by side.
//   tolvex3d-studio [--dem FILE] [--map FILE] [--size WxH] [--height M]
//                   [--bearing DEGREES] [--pitch DEGREES]
#include <QApplication>
#include <QCommandLineParser>

#include <cmath>
#include <cstdio>

#include "host/studio/studio_window.h"

// Read by LeakSanitizer in the sanitizer build, unused otherwise. Qt's
// platform plugin keeps D-Bus's process-wide state (accessibility and
// input method services) until exit, as D-Bus asks of a library; it is
// not ours to free. Visible, so the runtime finds it despite hidden
// visibility.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tolvex3d-studio"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The 3D view and the 2D map of a region, in step."));
  parser.addHelpOption();
  const QCommandLineOption dem(QStringLiteral("dem"), QStringLiteral("Heights from an elevation raster."),
                               QStringLiteral("FILE"));
  const QCommandLineOption map(QStringLiteral("map"), QStringLiteral("A map raster over the heights (needs --dem)."),
                               QStringLiteral("FILE"));
  const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("The window's size."), QStringLiteral("WxH"),
                                QStringLiteral("1200x640"));
  const QCommandLineOption heightOption(QStringLiteral("height"), QStringLiteral("The eye's height above the ground."),
                                  QStringLiteral("M"), QStringLiteral("300"));
  const QCommandLineOption bearing(QStringLiteral("bearing"), QStringLiteral("The view's bearing from north."),
                                   QStringLiteral("DEGREES"), QStringLiteral("0"));
  const QCommandLineOption pitch(QStringLiteral("pitch"), QStringLiteral("The view's pitch, negative down."),
                                 QStringLiteral("DEGREES"), QStringLiteral("-10"));
  parser.addOptions({dem, map, size, heightOption, bearing, pitch});
  parser.process(application);

  Tolvex3DView view;
  struct Number {
    const QCommandLineOption& option;
    double* value;
  };
  for (const Number& n : {Number{heightOption, &view.heightAboveGround}, Number{bearing, &view.bearingDegrees},
                          Number{pitch, &view.pitchDegrees}}) {
    bool ok = false;
    *n.value = parser.value(n.option).toDouble(&ok);
    if (!ok || !std::isfinite(*n.value)) {
      std::fprintf(stderr, "studio: --%s: %s is not a number\n", n.option.names().front().toStdString().c_str(),
                   parser.value(n.option).toStdString().c_str());
      return 2;
    }
  }

  int width = 0, height = 0;
  char end = 0;
  if (std::sscanf(parser.value(size).toStdString().c_str(), "%dx%d%c", &width, &height, &end) != 2 || width < 200 ||
      height < 150 || width > 16384 || height > 16384) {
    std::fprintf(stderr, "studio: --size: %s is not WxH of 200x150 or more\n", parser.value(size).toStdString().c_str());
    return 2;
  }
  if (parser.isSet(map) && !parser.isSet(dem)) {
    std::fprintf(stderr, "studio: --map needs --dem: the built-in sample draws its own map\n");
    return 2;
  }

  host::StudioWindow window;
  window.resize(width, height);
  if (const QString failure = window.open({parser.value(dem), parser.value(map)}, view); !failure.isEmpty()) {
    std::fprintf(stderr, "studio: %s\n", failure.toStdString().c_str());
    return 1;
  }
  window.show();
  return QApplication::exec();
}
