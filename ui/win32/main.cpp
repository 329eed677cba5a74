// zort.exe: the program's window on Windows. Its data library, zort.dll,
// lies beside the executable.
#include "data/StartupCheck.h"
#include "support/Paths.h"
#include "ui/win32/MainWindow.h"

#include "support/ExitStatus.h"
#include "ui/Texts.h"
#include "ui/win32/Wide.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include <objbase.h>
#include <windows.h>

namespace {

int RunWindow(HINSTANCE instance, int showCommand) {
    const auto folder = zort::ProgramFolder();
    // Thrown so that wWinMain shows the message in its box and no window is made.
    if (!folder)
        throw std::runtime_error(folder.error().message);
    zort::win::MainWindow window(instance, *folder / zort::kLibraryFileName);
    window.show(showCommand);
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; both end the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A message preTranslate answers true for is neither translated nor dispatched.
        if (window.preTranslate(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The code WM_QUIT carries becomes the exit status.
    return static_cast<int>(message.wParam);
}

// What the program cannot go on from, said in a box, as its last word.
void SayFailure(const std::string& why) {
    ::MessageBoxW(nullptr, zort::win::Wide(why).c_str(),
                  zort::win::Wide(zort::kApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Stays the exit status when RunWindow throws, as the assignment below is then never reached.
    int status = zort::kExitInternal;
    try {
        status = RunWindow(instance, showCommand);
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base, which would otherwise take it.
        SayFailure("Za mało pamięci.");
    } catch (const std::exception& error) {
        SayFailure(std::string("Błąd wewnętrzny: ") + error.what());
    }
    ::CoUninitialize();
    // RunWindow's window is destroyed by now, before COM was closed.
    return status;
}
