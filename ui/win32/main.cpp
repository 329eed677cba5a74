// zort.exe: the program's window on Windows. Its data library, zort.dll,
// lies beside the executable.
#include "Form1Window.h"
#include "StartupCheck.h"

#include <string>

#include <objbase.h>
#include <windows.h>

namespace {

// The executable's directory and the library's name, whatever the length
// or the letters of the path.
std::filesystem::path LibraryBesideExecutable() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path() / zort::kLibraryFileName;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        zort::win::Form1Window window(instance, LibraryBesideExecutable());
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
