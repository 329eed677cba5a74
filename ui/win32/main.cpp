// zort.exe: the program's window on Windows. Its data library, zort.dll,
// lies beside the executable.
#include "Form1Window.h"
#include "Paths.h"
#include "StartupCheck.h"

#include <string>

#include <objbase.h>
#include <windows.h>

// Creates the window inside a single-threaded COM apartment and pumps messages until WM_QUIT,
// whose wParam becomes the exit status.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        // The enclosing block destroys the window, and the COM interface it may hold, before
        // CoUninitialize runs.
        zort::win::Form1Window window(instance, zort::ProgramFolder() / zort::kLibraryFileName);
        window.show(showCommand);
        MSG message{};
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (window.preTranslate(message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        status = static_cast<int>(message.wParam);
    }
    ::CoUninitialize();
    return status;
}
