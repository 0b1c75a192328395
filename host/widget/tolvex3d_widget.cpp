#include "host/widget/tolvex3d_widget.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "automation/com_object.h"
#include "control/terrain3d_ctrl.h"
#include "host/binding/region_binding.h"
#include "host/region/region_data.h"
#include "host/widget/automation_call.h"
#include "platform/clock.h"
#include "platform/module_loader.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_window_system.h"
#include "tolvex3d/path.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// How often the widget looks at what the control did by itself: a saved
// picture, a failure.
constexpr int kWatchPeriodMs = 50;
// A picture is saved once the view has loaded and settled at its size, or
// after this long for a view that keeps moving.
constexpr qint64 kSettleLimitMs = 2000;

// The widget whose control the process's callbacks serve.
Tolvex3DWidget* g_started = nullptr;

}  // namespace

struct Tolvex3DWidget::Impl {
  explicit Impl(Tolvex3DWidget& widget) : owner(widget) {
    const platform::Services services{&clock, &windows, &windows.keyboard(), &messageBox, &modules};
    control = control::CTerrain3DCtrl::Create(services, 640, 400);
    dispatch = automation::ComPtr<IDispatch>(control::NewDispatch(*control));
    view = windows.WidgetOf(control->GetSafeHwnd(), &owner);
    QObject::connect(&watch, &QTimer::timeout, [this] { Watch(); });
  }

  QPointF ToControl(QPointF real) const {
    if (!binding) return real;
    const host::MapPoint local = binding->ToControl({real.x(), real.y()});
    return {local.x, local.y};
  }
  QPointF FromControl(double x, double y) const {
    if (!binding) return {x, y};
    const host::MapPoint real = binding->FromControl({x, y});
    return {real.x, real.y};
  }

  // The callbacks of the started widget's control.
  static void PositionChanged(double x, double y, double bearing, double pitch, double heightAboveGround) {
    if (!g_started) return;
    Impl& impl = *g_started->impl_;
    if (impl.binding) host::RegionBinding::PositionChanged(x, y, bearing, pitch, heightAboveGround);
    impl.eye = impl.FromControl(x, y);
    emit g_started->positionChanged(*impl.eye, bearing, pitch, heightAboveGround);
  }
  static void MiddleOfScreen(double x, double y) {
    if (g_started) emit g_started->middleOfScreen(g_started->impl_->FromControl(x, y));
  }

  void TakeCallbacks(TolvexHeightCallback height, TolvexMapTileCallback mapTile) {
    // Another widget's control would now be served this one's data.
    if (g_started && g_started != &owner) g_started->impl_->Stop();
    SetCallBackPointerHeight(height);
    SetCallBackPointerMapTile(mapTile);
    SetCallBackPositionChanged(&Impl::PositionChanged);
    SetCallBackSetMiddleOfScreen(&Impl::MiddleOfScreen);
    g_started = &owner;
  }

  QString Start(QPointF at, const Tolvex3DView& v) {
    eye.reset();
    AbandonSave();
    stopTold = false;
    const QPointF local = ToControl(at);
    const std::int32_t started =
        control->Init(v.mapType.toStdString().c_str(), v.pixelsPerKm, v.mapScale, v.iniFile.toStdString().c_str(),
                      v.iniSection.toStdString().c_str(), host::WholeMetres(local.x()), host::WholeMetres(local.y()));
    if (started != 0) {
      return QString("the graphics start failed (Init returned %1): %2")
          .arg(started)
          .arg(QString::fromStdString(control->LastErrorText()));
    }
    const double bearing = v.bearingDegrees * kDegrees;
    control->SetCameraFromTwoPoints(local.x(), local.y(), local.x() + std::sin(bearing),
                                    local.y() + std::cos(bearing), v.heightAboveGround);
    control->SetPositionValues(bearing, v.pitchDegrees * kDegrees, v.heightAboveGround);
    control->RegisterKeyHWND(static_cast<std::int32_t>(control->GetSafeHwnd()));
    watch.start(kWatchPeriodMs);
    return {};
  }

  void Stop() {
    AbandonSave();
    control->Reset();
    watch.stop();
  }

  platform::HWND Window() const { return control->GetSafeHwnd(); }
  QSize WindowSize() const {
    const platform::Rect client = windows.ClientRect(Window());
    return {client.Width(), client.Height()};
  }
  // The control draws at its window's size; the window is sized here
  // without its widget, which keeps its place in the layout.
  void SizeWindow(QSize size) {
    const platform::HWND hwnd = Window();
    windows.Resize(hwnd, size.width(), size.height());
    windows.SendMessage(hwnd, platform::WM_SIZE, 0, platform::MakePointParam(size.width(), size.height()));
    // Painted now, as UpdateWindow would: the control takes the new size
    // (and asks for a frame) before anyone asks whether it has settled.
    windows.SendMessage(hwnd, platform::WM_PAINT, 0, 0);
  }

  void BeginSave(const QString& path, QSize size) {
    saving = path;
    saveSize = size;
    settling.start();
    if (size == WindowSize()) return;
    // The control's device takes the print's size with a new device, which
    // loads the view afresh: the window takes that size until the picture
    // is saved, the widget showing the view as it was meanwhile.
    view->setUpdatesEnabled(false);
    resizedForSave = true;
    SizeWindow(size);
  }
  void Print() {
    printed = true;
    control->PrintToFile(saving.toStdString().c_str(), saveSize.width(), saveSize.height());
    control->NeedUpdate();
  }
  // The picture is done with (saved, failed or given up): the window takes
  // the widget's size again.
  void EndSave() {
    saving.clear();
    printed = false;
    if (!resizedForSave) return;
    resizedForSave = false;
    SizeWindow(view->size());
    view->setUpdatesEnabled(true);
  }

  // A picture that will not come (the control stopped or starts anew
  // before the frame that would have saved it) is told as failed, and its
  // request withdrawn: while pending it would size every device made.
  void AbandonSave() {
    if (saving.isEmpty()) return;
    WithdrawPrint();
    const QString path = saving;
    EndSave();
    emit owner.viewSaved(path, false);
  }
  void WithdrawPrint() {
    if (printed && control->PrintPending()) control->CancelPrintRequest();
  }

  void WatchSave() {
    if (saving.isEmpty()) return;
    if (!control->IsInitialised()) {
      AbandonSave();
      return;
    }
    if (!printed) {
      // The application's layout may have sized the window back meanwhile.
      if (resizedForSave && WindowSize() != saveSize) SizeWindow(saveSize);
      if (!control->FramePending() || settling.hasExpired(kSettleLimitMs)) Print();
      return;
    }
    if (control->PrintPending()) return;
    const QString path = saving;
    EndSave();
    emit owner.viewSaved(path, control->PrintResult() == 0);
  }

  void Watch() {
    WatchSave();
    if (stopTold) return;
    std::optional<QString> why;
    if (binding && binding->failure()) {
      why = QString::fromStdString(*binding->failure());
    } else if (!control->IsInitialised()) {
      why = QString::fromStdString(control->LastErrorText());
    }
    if (why) {
      stopTold = true;
      emit owner.stopped(*why);
    }
  }

  Tolvex3DWidget& owner;
  platform::SystemClock clock;
  platform::QtWindowSystem windows;
  platform::QtMessageBox messageBox;
  platform::SharedObjectLoader modules;
  // The region a start from files opened; it outlives its binding.
  std::unique_ptr<host::RegionData> ownRegion;
  std::optional<host::RegionBinding> binding;
  // Last, so that it goes first: its window is in the system above, and it
  // may call the binding until it is gone.
  std::unique_ptr<control::CTerrain3DCtrl> control;
  // Calls by name; it goes before the control it reaches.
  automation::ComPtr<IDispatch> dispatch;
  QWidget* view = nullptr;
  QTimer watch;
  std::optional<QPointF> eye;
  // The picture being saved (none when empty), at saveSize; printed once
  // it is asked of the control, resizedForSave while the control's window
  // has the picture's size instead of the widget's.
  QString saving;
  QSize saveSize;
  bool printed = false;
  bool resizedForSave = false;
  QElapsedTimer settling;
  bool stopTold = false;
};

Tolvex3DWidget::Tolvex3DWidget(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(*this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(impl_->view);
  // Focusing the widget focuses the control's window, which hears the keys.
  setFocusProxy(impl_->view);
  setFocusPolicy(Qt::StrongFocus);
}

Tolvex3DWidget::~Tolvex3DWidget() {
  impl_->WithdrawPrint();
  if (g_started == this) g_started = nullptr;
}

QSize Tolvex3DWidget::sizeHint() const { return {640, 400}; }

QString Tolvex3DWidget::start(const host::RegionData& region, const Tolvex3DView& view) {
  // The old binding goes before the new one binds: there is one for the
  // process.
  impl_->binding.reset();
  // The host's own maps are painted ahead of the control's requests, as
  // the command line's view paints them; the eye is learnt from the
  // control's first request and its reports, the reach is the settings'
  // default.
  host::LookAhead ahead;
  ahead.view.aspect = static_cast<double>(std::max(width(), 1)) / std::max(height(), 1);
  impl_->binding.emplace(region.heights(), region.map(), 1000.0 / view.pixelsPerKm, host::RegionBinding::Timing::Off,
                         ahead);
  impl_->TakeCallbacks(&host::RegionBinding::Height, &host::RegionBinding::MapTile);
  const host::Extent extent = region.heights().extent();
  return impl_->Start(view.eye.value_or(QPointF(extent.CentreX(), extent.CentreY())), view);
}

QString Tolvex3DWidget::start(const Tolvex3DFiles& files, const Tolvex3DView& view) {
  host::RegionRequest request;
  request.dem = QFile::encodeName(files.dem).toStdString();
  request.map = QFile::encodeName(files.map).toStdString();
  std::unique_ptr<host::RegionData> region;
  try {
    region = std::make_unique<host::RegionData>(request);
  } catch (const std::exception& error) {
    return QString::fromStdString(error.what());
  }
  // The old region goes only once nothing is bound to it.
  impl_->binding.reset();
  impl_->ownRegion = std::move(region);
  return start(*impl_->ownRegion, view);
}

QString Tolvex3DWidget::start(const Tolvex3DCallbacks& callbacks, const Tolvex3DView& view) {
  if (!callbacks.height) return QStringLiteral("no height callback");
  impl_->binding.reset();
  impl_->TakeCallbacks(callbacks.height, callbacks.mapTile);
  return impl_->Start(view.eye.value_or(QPointF()), view);
}

bool Tolvex3DWidget::isStarted() const { return g_started == this && impl_->control->IsInitialised(); }

bool Tolvex3DWidget::call(const QString& method, const QVariantList& arguments, QVariant* result, QString* error) {
  return host::CallByName(*impl_->dispatch.get(), method, arguments, result, error);
}

void Tolvex3DWidget::setCameraFromTwoPoints(QPointF eye, QPointF toward, double heightAboveGround) {
  const QPointF from = impl_->ToControl(eye), to = impl_->ToControl(toward);
  impl_->control->SetCameraFromTwoPoints(from.x(), from.y(), to.x(), to.y(), heightAboveGround);
}

void Tolvex3DWidget::updatePosition(QPointF centre) {
  const QPointF local = impl_->ToControl(centre);
  impl_->control->UpdatePosition(local.x(), local.y());
}

std::optional<QPointF> Tolvex3DWidget::eye() const { return impl_->eye; }

void Tolvex3DWidget::setFreeFlight(bool on) { impl_->control->SetMoveMode(on ? 1 : 0); }

bool Tolvex3DWidget::saveView(const QString& path, QSize size) {
  if (!impl_->saving.isEmpty() || !isStarted()) return false;
  impl_->BeginSave(path, size.isEmpty() ? impl_->WindowSize() : size);
  return true;
}

bool Tolvex3DWidget::flyAlong(const QVector<QPointF>& points, int metresPerSecond, int secondsAhead) {
  if (points.size() < 2) return false;
  std::vector<double> xy;
  for (const QPointF& p : points) {
    const QPointF local = impl_->ToControl(p);
    xy.push_back(local.x());
    xy.push_back(local.y());
  }
  const std::int32_t path = TolvexCreatePath(xy.data(), static_cast<std::int32_t>(points.size()));
  if (path == 0) return false;
  control::CTerrain3DCtrl& c = *impl_->control;
  c.SetPathToWalk(path);
  TolvexDestroyPath(path);
  c.SetWalkSpeed(metresPerSecond, secondsAhead);
  c.StartWalk();
  return true;
}

void Tolvex3DWidget::stopFlight() { impl_->control->StopWalk(); }
