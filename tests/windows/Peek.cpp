// zort-peek.exe TITLE: what the windows titled TITLE show, read as any
// Windows program could read them. One line each, UTF-8: "window<TAB>title",
// then "CLASS<TAB>text" for every visible control and "row<TAB>text" for
// every row of a list box. Exit 1 when no such window is shown.
#include <string>
#include <vector>

#include <windows.h>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    std::string utf8(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                                                    nullptr, 0, nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                          nullptr, nullptr);
    return utf8;
}

std::wstring TextOf(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // One unit more than the text, for the closing zero that GetWindowTextW writes; the resize
    // below drops it again.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void Print(const std::string& kind, const std::wstring& text) {
    // The line goes out as raw bytes in a single write, so no newline or code page translation
    // touches the UTF-8.
    const std::string line = kind + "\t" + Utf8(text) + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                &written, nullptr);
}

// EnumChildWindows also visits children of children, so controls inside a group box are reached.
// Returning TRUE keeps it going past hidden ones.
BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    if (!::IsWindowVisible(control))
        return TRUE;
    wchar_t className[64] = {};
    ::GetClassNameW(control, className, 64);
    Print(Utf8(className), TextOf(control));
    if (::lstrcmpiW(className, L"ListBox") == 0) {
        // On failure the count is LB_ERR, which is -1, and the loop does not run.
        const auto count = ::SendMessageW(control, LB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row) {
            // The length leaves out the closing zero. The system carries these list box messages
            // across processes, so a buffer of this process can receive the text.
            const auto length = ::SendMessageW(control, LB_GETTEXTLEN, row, 0);
            std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
            ::SendMessageW(control, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(length));
            Print("row", text);
        }
    }
    return TRUE;
}

struct Search {
    std::wstring title;
    std::vector<HWND> found;
};

// Gathers every visible window whose title matches exactly, case included; it does not stop at the
// first.
BOOL CALLBACK Collect(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    if (::IsWindowVisible(window) && TextOf(window) == search->title)
        search->found.push_back(window);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2)
        return 2;
    Search search{argv[1], {}};
    ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.found) {
        Print("window", search.title);
        // Whether the program itself has made the window its active one,
        // so that the keys typed go to it: a window manager may show it
        // focused a moment before.
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        if (::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &thread) &&
            thread.hwndActive == window)
            Print("active", L"yes");
        ::EnumChildWindows(window, PrintControl, 0);
    }
    return search.found.empty() ? 1 : 0;
}
