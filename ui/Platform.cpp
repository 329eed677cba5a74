/*
 * Turns the program's requests for boxes into modal QMessageBoxes. An error that escapes a handler
 * passes through reportError, which closes its text with a full stop and hands it to messageBox.
 * errorDialog builds its own box because it also sets its width and place.
 */
#include "Platform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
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

} // namespace

QString WithClosingFullStop(const QString& text) {
    if (!text.isEmpty() && text.back() <= QChar(u'.'))
        return text;
    return text + u'.';
}

void Platform::reportError(QWidget* owner, const QString& errorText) {
    messageBox(owner, WithClosingFullStop(errorText), title_, MessageIcon::Stop);
}

void QtPlatform::messageBox(QWidget* owner, const QString& text, const QString& caption,
                            MessageIcon icon) {
    QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, owner);
    // Otherwise Qt guesses the format, and a text that looks like markup would be rendered.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtPlatform::errorDialog(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // Wrap at half the screen's width and stand in the middle of the screen.
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            label->setWordWrap(true);
            label->setMaximumWidth(screen->availableGeometry().width() / 2);
        }
        // The size must be settled before the move, which subtracts half of it: with the screen's
        // centre at (959, 539), a 400 x 200 box goes to (760, 440).
        box.adjustSize();
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    box.exec();
}

void QtPlatform::beep() {
    QApplication::beep();
}

} // namespace zort
