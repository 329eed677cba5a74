#pragma once

#include "ui/WindowBehaviour.h"

#include <QString>

#include <string_view>

class QWidget;

namespace zort {

// A UTF-8 text of the program as Qt shows it.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What the window asks of the desktop: modal boxes, the standard error
// dialog, error reports and the beep. The program uses QtPlatform; tests
// record the calls instead of opening boxes or making sounds.
class Platform {
  public:
    virtual ~Platform() = default;

    // A modal message box with one OK button; text and caption as given.
    virtual void messageBox(QWidget* owner, const QString& text, const QString& caption,
                            MessageIcon icon) = 0;
    // The standard error dialog: caption kErrorDialogCaption, stop icon, one OK button
    // answering Enter and Escape, centred on the screen, text wrapped to at
    // most half the screen width.
    virtual void errorDialog(QWidget* owner, const QString& text) = 0;
    virtual void beep() = 0;
    // Asks the message loop to end, the program then exiting with
    // `exitCode`; the caller runs on to its end first.
    virtual void requestTermination(int exitCode = 0) = 0;

    // How an error that escapes an event handler is reported: a stop box
    // with the application title as caption and the text ErrorReportText
    // makes of the error's.
    void reportError(QWidget* owner, const QString& errorText);

    void setApplicationTitle(const QString& title) { title_ = title; }

  private:
    QString title_;
};

class QtPlatform : public Platform {
  public:
    void messageBox(QWidget* owner, const QString& text, const QString& caption,
                    MessageIcon icon) override;
    void errorDialog(QWidget* owner, const QString& text) override;
    void beep() override;
    void requestTermination(int exitCode = 0) override;
};

} // namespace zort
