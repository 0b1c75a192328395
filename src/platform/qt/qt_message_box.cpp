/*
 * Shows a message as a Qt dialog, converting its texts from Windows-1252 and picking the icon from
 * flags.
 */
#include "platform/qt/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "platform/win_types.h"
#include "platform/windows1252.h"

namespace platform {

namespace {

// The icon bits form one value, not separate switches: the warning's 0x30 contains the bits of
// error (0x10) and question (0x20), so the masked value is compared whole.
QMessageBox::Icon IconOf(std::uint32_t flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QString FromWindows1252(const std::string& text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

}  // namespace

int QtMessageBox::Show(const std::string& text, const std::string& caption, std::uint32_t flags) {
  QMessageBox box(IconOf(flags), FromWindows1252(caption), FromWindows1252(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  // The result of exec is not needed, since Ok is the only button.
  box.exec();
  return IDOK;
}

}  // namespace platform
