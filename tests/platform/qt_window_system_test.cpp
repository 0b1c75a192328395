// The Qt backend's own behaviour: a window's widget and its Qt events as
// window messages, its key codes, its picture, the wake-up of its loop and
// its message box. On Qt's offscreen platform, with events the tests post
// themselves.
#include "platform/qt/qt_window_system.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/control_base.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_message_box.h"
#include "support/offscreen_application.h"

namespace platform {
namespace {

using testing_support::DeliverQtEvents;
using testing_support::KeyEvent;
using testing_support::OffscreenApplication;

struct Message {
  std::uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Message&, const Message&) = default;
  friend void PrintTo(const Message& m, std::ostream* out) {
    *out << "{0x" << std::hex << m.message << ", " << std::dec << m.wParam << ", " << m.lParam << "}";
  }
};

class Recorder final : public WindowProcedure {
 public:
  explicit Recorder(WindowSystem& windows) : windows_(windows) {}
  LRESULT HandleMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER) ticks.push_back(windows_.Now());
    if (message == WM_PAINT) ++paints;
    if (message != WM_PAINT && message != WM_TIMER) seen.push_back(Message{message, wParam, lParam});
    return windows_.DefWindowProc(hwnd, message, wParam, lParam);
  }
  std::vector<Message> seen;
  std::vector<std::int64_t> ticks;
  int paints = 0;

 private:
  WindowSystem& windows_;
};

class QtWindowSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    OffscreenApplication();
    hwnd_ = system_.CreateWindow(&procedure_, 100, 50);
    // The host's window, with the control's widget at (40, 20) in it.
    host_ = std::make_unique<QWidget>();
    host_->resize(200, 100);
    widget_ = system_.WidgetOf(hwnd_, host_.get());
    widget_->move(40, 20);
    host_->show();
    DeliverQtEvents();
    system_.Turn();
    procedure_.seen.clear();
    procedure_.paints = 0;
  }

  void PostMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QCoreApplication::postEvent(widget_, new QMouseEvent(type, QPointF(at), widget_->mapToGlobal(QPointF(at)),
                                                         button, buttons, Qt::NoModifier));
  }
  void Activate() {
    host_->activateWindow();
    widget_->setFocus();
    DeliverQtEvents();
    ASSERT_TRUE(host_->isActiveWindow());
  }

  QtWindowSystem system_;
  Recorder procedure_{system_};
  HWND hwnd_ = 0;
  std::unique_ptr<QWidget> host_;
  QWidget* widget_ = nullptr;
};

TEST_F(QtWindowSystemTest, TheWidgetIsTheWindowsSizeAndItsResizeIsTheWindows) {
  EXPECT_EQ(widget_->size(), QSize(100, 50));
  EXPECT_EQ(system_.WidgetOf(hwnd_, nullptr), widget_);
  EXPECT_EQ(system_.WidgetOf(hwnd_ + 2, host_.get()), nullptr);
  widget_->resize(320, 240);
  DeliverQtEvents();
  EXPECT_EQ(procedure_.seen, (std::vector<Message>{{WM_SIZE, 0, MakePointParam(320, 240)}}));
  EXPECT_EQ(system_.ClientRect(hwnd_), (Rect{0, 0, 320, 240}));
  ASSERT_NE(system_.Picture(hwnd_), nullptr);
  EXPECT_EQ(system_.Picture(hwnd_)->width, 320);
  // The window is painted again at its new size, without waiting for a
  // timer.
  EXPECT_EQ(procedure_.paints, 1);
}

TEST_F(QtWindowSystemTest, TheLeftButtonAndMovesOverTheWidgetComeInItsOwnCoordinates) {
  PostMouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
  PostMouse(QEvent::MouseMove, {20, 15}, Qt::NoButton, Qt::LeftButton);
  PostMouse(QEvent::MouseMove, {260, 15}, Qt::NoButton, Qt::LeftButton);  // beyond it: dropped
  PostMouse(QEvent::MouseButtonRelease, {260, 15}, Qt::LeftButton, Qt::NoButton);
  PostMouse(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);  // not the left: dropped
  PostMouse(QEvent::MouseButtonRelease, {99, 49}, Qt::LeftButton, Qt::NoButton);  // its last pixel
  PostMouse(QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::NoButton);
  DeliverQtEvents();
  EXPECT_EQ(procedure_.seen, (std::vector<Message>{{WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(10, 10)},
                                                    {WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(20, 15)},
                                                    {WM_LBUTTONUP, 0, MakePointParam(99, 49)},
                                                    {WM_MOUSEMOVE, 0, MakePointParam(30, 30)}}));
}

TEST_F(QtWindowSystemTest, ActivationMakesTheForegroundWindowAndFocusTheFocus) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  EXPECT_EQ(system_.ForegroundWindow(), hwnd_);
  EXPECT_EQ(system_.FocusWindow(), hwnd_);
  EXPECT_EQ(system_.WindowProcessId(hwnd_), WindowSystem::CurrentProcessId());

  // Another window of the host takes the activation, then gives it back.
  procedure_.seen.clear();
  QWidget other;
  other.show();
  other.activateWindow();
  DeliverQtEvents();
  ASSERT_TRUE(other.isActiveWindow());
  EXPECT_EQ(system_.ForegroundWindow(), 0u);
  EXPECT_EQ(system_.FocusWindow(), 0u);
  ASSERT_NO_FATAL_FAILURE(Activate());
  EXPECT_EQ(system_.ForegroundWindow(), hwnd_);
  EXPECT_EQ(system_.FocusWindow(), hwnd_);
  // Deactivated before the focus goes, as Windows orders them.
  EXPECT_EQ(procedure_.seen, (std::vector<Message>{{WM_ACTIVATE, WA_INACTIVE, 0},
                                                    {WM_KILLFOCUS, 0, 0},
                                                    {WM_ACTIVATE, WA_ACTIVE, 0},
                                                    {WM_SETFOCUS, 0, 0}}));
}

// Keys are the window's only while its widget has the focus: another
// widget of the host that takes it takes the keys, and the held ones read
// as released.
TEST_F(QtWindowSystemTest, LosingTheFocusReleasesTheKeys) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  auto* map = new QWidget(host_.get());
  map->setFocusPolicy(Qt::StrongFocus);
  map->show();
  QCoreApplication::postEvent(widget_, KeyEvent(QEvent::KeyPress, Qt::Key_W, 25));
  DeliverQtEvents();
  EXPECT_EQ(static_cast<std::uint16_t>(system_.keyboard().GetAsyncKeyState('W')), 0x8001u);
  map->setFocus();
  DeliverQtEvents();
  EXPECT_EQ(system_.FocusWindow(), 0u);
  EXPECT_EQ(system_.ForegroundWindow(), hwnd_);
  EXPECT_EQ(system_.keyboard().GetAsyncKeyState('W'), 0);
}

// X repeats a held key as a release and a press, both marked as repeats:
// the key stays down and is pressed once.
TEST_F(QtWindowSystemTest, AutoRepeatKeepsTheKeyDownWithoutNewPresses) {
  EventKeyboard& keys = system_.keyboard();
  QCoreApplication::postEvent(widget_, KeyEvent(QEvent::KeyPress, Qt::Key_W, 25));
  DeliverQtEvents();
  EXPECT_EQ(static_cast<std::uint16_t>(keys.GetAsyncKeyState('W')), 0x8001u);
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::postEvent(widget_, KeyEvent(QEvent::KeyRelease, Qt::Key_W, 25, true));
    QCoreApplication::postEvent(widget_, KeyEvent(QEvent::KeyPress, Qt::Key_W, 25, true));
  }
  DeliverQtEvents();
  EXPECT_EQ(static_cast<std::uint16_t>(keys.GetAsyncKeyState('W')), 0x8000u);
  QCoreApplication::postEvent(widget_, KeyEvent(QEvent::KeyRelease, Qt::Key_W, 25));
  DeliverQtEvents();
  EXPECT_EQ(keys.GetAsyncKeyState('W'), 0);
}

TEST_F(QtWindowSystemTest, TheWidgetShowsTheWindowsPictureAsItIs) {
  Bitmap& picture = *system_.Picture(hwnd_);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.At(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x * 2) << 16 | static_cast<std::uint32_t>(y * 4) << 8 |
                         0x5Au;
  system_.PictureChanged(hwnd_);
  const QImage shown = widget_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(100, 50));
  int wrong = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) wrong += shown.pixel(x, y) != picture.At(x, y);
  EXPECT_EQ(wrong, 0);
}

TEST_F(QtWindowSystemTest, DestroyingTheWindowTakesItsWidgetAndAWidgetGoneFirstIsForgotten) {
  QPointer<QWidget> widget(widget_);
  system_.DestroyWindow(hwnd_);
  EXPECT_TRUE(widget.isNull());

  const HWND second = system_.CreateWindow(nullptr, 10, 10);
  QWidget* shown = system_.WidgetOf(second, host_.get());
  ASSERT_NE(shown, nullptr);
  host_.reset();
  // Its host went, and with it the widget; the window lives on unseen.
  system_.PictureChanged(second);
  system_.InvalidateRect(second, true);
  system_.Turn();
  EXPECT_TRUE(system_.IsWindow(second));
}

// On the real clock: three ticks of a 100 ms timer in Qt's own event loop.
// A loop that did not sleep until the next tick would turn thousands of
// times.
TEST(QtWindowSystemLoop, WakesForEachTickAndSleepsBetween) {
  OffscreenApplication();
  QtWindowSystem system;
  Recorder procedure(system);
  const HWND hwnd = system.CreateWindow(&procedure, 32, 32);
  const std::int64_t start = system.Now();
  ASSERT_EQ(system.SetTimer(hwnd, 1, 100), 1u);
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (procedure.ticks.size() >= 3) loop.quit();
  });
  poll.start(20);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_EQ(procedure.ticks.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_GE(procedure.ticks[i] - start, 100 * static_cast<std::int64_t>(i + 1));
    EXPECT_LT(procedure.ticks[i] - start, 100 * static_cast<std::int64_t>(i + 1) + 80);
  }
  EXPECT_LT(system.turns(), 20);
  // Killed, the timer wakes the loop no more.
  system.KillTimer(hwnd, 1);
  EXPECT_EQ(system.WaitTimeout(), -1);
}

TEST(QtKeyCodes, AreWindowsVirtualKeyCodes) {
  struct KeyCase {
    int qt;
    unsigned modifiers;
    int virtualKey;
  };
  constexpr unsigned kPad = Qt::KeypadModifier, kShift = Qt::ShiftModifier;
  const KeyCase cases[] = {
      {Qt::Key_A, 0, 'A'},           {Qt::Key_W, kShift, 'W'},       {Qt::Key_Z, 0, 'Z'},
      {Qt::Key_0, 0, '0'},           {Qt::Key_9, 0, '9'},            {Qt::Key_Space, 0, VK_SPACE},
      {Qt::Key_Alt, 0, VK_MENU},     {Qt::Key_AltGr, 0, VK_MENU},    {Qt::Key_Shift, 0, VK_SHIFT},
      {Qt::Key_Control, 0, VK_CONTROL}, {Qt::Key_Escape, 0, VK_ESCAPE}, {Qt::Key_Return, 0, VK_RETURN},
      {Qt::Key_F1, 0, VK_F1},        {Qt::Key_F2, 0, 0x71},          {Qt::Key_F12, 0, 0x7B},
      {Qt::Key_F13, 0, 0x7C},        {Qt::Key_F24, 0, 0x87},         {Qt::Key_F25, 0, 0},
      {Qt::Key_Left, 0, 0x25},       {Qt::Key_Down, 0, 0x28},        {Qt::Key_0, kPad, 0x60},
      {Qt::Key_1, kPad, 0x61},       {Qt::Key_9, kPad, 0x69},        {Qt::Key_Plus, kPad, 0x6B},
      {Qt::Key_Plus, kShift, 0xBB},  {Qt::Key_Enter, kPad, VK_RETURN}, {Qt::Key_Left, kPad, 0x25},
      {Qt::Key_Comma, 0, 0xBC},      {Qt::Key_Less, kShift, 0xBC},   {Qt::Key_Apostrophe, 0, 0xDE},
      {Qt::Key_QuoteDbl, kShift, 0xDE}, {Qt::Key_Menu, 0, 0},        {Qt::Key_unknown, 0, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.qt) + " modifiers " + std::to_string(c.modifiers));
    EXPECT_EQ(VirtualKeyFromQt(c.qt, c.modifiers), c.virtualKey);
  }
}

// The box is a real dialog, modal, with the caption, the text (from
// Windows-1252) and the icon the flags ask for; the user closes it.
TEST(QtMessageBoxTest, IsAModalDialogWithTheCaptionTextAndIcon) {
  OffscreenApplication();
  struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool found = false;
  } seen;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = Seen{box->windowTitle(), box->text(), box->icon(), true};
    box->button(QMessageBox::Ok)->click();
  });
  user.start(10);
  QtMessageBox box;
  EXPECT_EQ(box.Show("24 bit colours \xB0", "Tolvex3D", MB_OK | MB_ICONWARNING), IDOK);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.title, QString("Tolvex3D"));
  EXPECT_EQ(seen.text, QString::fromUtf8("24 bit colours \xC2\xB0"));
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

}  // namespace
}  // namespace platform
