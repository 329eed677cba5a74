#include "ui/qt/Platform.h"

#include "ui/Texts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

namespace zort {
namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Stands in the middle of the screen rather than over its owner. A message
// box already wraps its text at no more than half the screen's width.
class CentredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // settles the size first
        if (QScreen* shown = screen())
            move(shown->availableGeometry().center() - rect().center());
    }
};

} // namespace

void Platform::reportError(QWidget* owner, const QString& errorText) {
    messageBox(owner, FromUtf8(ErrorReportText(errorText.toStdString())), title_,
               MessageIcon::Stop);
}

void QtPlatform::messageBox(QWidget* owner, const QString& text, const QString& caption,
                            MessageIcon icon) {
    QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtPlatform::errorDialog(QWidget* owner, const QString& text) {
    CentredMessageBox box(QMessageBox::Critical, FromUtf8(kErrorDialogCaption), text,
                          QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void QtPlatform::beep() {
    QApplication::beep();
}

void QtPlatform::requestTermination(int exitCode) {
    // Posted, so that a request made before the loop runs ends it as soon as it starts.
    QMetaObject::invokeMethod(
        qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

} // namespace zort
