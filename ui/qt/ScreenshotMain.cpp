// Renders the window after a search, as the README shows it:
//   zort-screenshot OUTPUT.png [CODE]
// The code is typed into the field key by key and Enter pressed, so the
// picture is what a user sees.
#include "ui/Texts.h"
#include "ui/qt/Platform.h"
#include "ui/qt/PostalCodeEdit.h"
#include "ui/qt/Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>

#include <iostream>

namespace {

void Press(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: zort-screenshot OUTPUT.png [CODE]\n";
        return 2;
    }
    const QString code = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("00950");
    zort::QtPlatform platform;
    platform.setApplicationTitle(zort::FromUtf8(zort::kApplicationTitle));
    zort::TForm1 form(platform, zort::LibraryBesideExecutable());
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    form.CodeInput->setFocus(Qt::TabFocusReason);
    for (QChar c : code)
        Press(form.CodeInput, static_cast<Qt::Key>(c.unicode()), QString(c));
    Press(form.CodeInput, Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "zort-screenshot: " << argv[1] << ": cannot write\n";
        return 1;
    }
    return 0;
}
