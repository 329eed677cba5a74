/*
 * Starts the Qt program: QApplication comes first because Qt widgets need it, and main returns the
 * event loop's exit code.
 */
#include "Platform.h"
#include "Texts.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    zort::SetUpApplication();

    zort::QtPlatform platform;
    platform.setApplicationTitle(zort::FromUtf8(zort::kApplicationTitle));
    zort::TForm1 form(platform, zort::LibraryBesideExecutable());
    form.show();
    return QApplication::exec();
}
