/*
 * Starts the Qt program: main creates the application object before any window, runs the event
 * loop inside a try block, and turns an escaping exception into a message box and the
 * internal-error exit status.
 */
#include "ui/Texts.h"
#include "ui/qt/Platform.h"
#include "ui/qt/Unit1.h"

#include "support/ExitStatus.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <new>

namespace {

int RunWindow() {
    zort::QtPlatform platform;
    platform.setApplicationTitle(zort::FromUtf8(zort::kApplicationTitle));
    // The form keeps a reference to the platform, so the platform is declared first and destroyed
    // last.
    zort::TForm1 form(platform, zort::LibraryBesideExecutable());
    form.show();
    return QApplication::exec();
}

// What the program cannot go on from, said in a box, as its last word.
void SayFailure(const QString& why) {
    QMessageBox::critical(nullptr, zort::FromUtf8(zort::kApplicationTitle), why);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    zort::SetUpApplication();
    try {
        return RunWindow();
    } catch (const std::bad_alloc&) {
        SayFailure(QStringLiteral("Za mało pamięci."));
    } catch (const std::exception& error) {
        SayFailure(QStringLiteral("Błąd wewnętrzny: ") + QString::fromUtf8(error.what()));
    }
    return zort::kExitInternal;
}
