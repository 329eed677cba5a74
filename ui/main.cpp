/*
 * Starts the Qt application, creates the window and runs the event loop, whose result becomes the
 * process's exit status.
 */
#include "Platform.h"
#include "Unit1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zort"));
    QApplication::setApplicationVersion(QStringLiteral("2.00"));
    QApplication::setDesktopFileName(QStringLiteral("pl.zort.Zort"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zort/zort.png")));
    QApplication::setQuitOnLastWindowClosed(false); // the window's close asks for the end itself

    // The form keeps a reference to this object, so it must outlive the form; its title is set
    // first for reports made during construction.
    zort::QtPlatform platform;
    platform.setApplicationTitle(QString::fromUtf8(zort::kApplicationTitle));
    zort::TForm1 form(platform, zort::LibraryBesideExecutable());
    form.show();
    return QApplication::exec();
}
