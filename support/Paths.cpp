/*
 * Converts paths to and from UTF-8 text and finds the folder of the running executable, with one
 * set of definitions for Windows and another for other systems. On Windows the conversions fill a
 * buffer sized for the longest possible result and then cut it to what was written; elsewhere the
 * bytes pass through unchanged. ProgramFolder asks the system for the executable's path and drops
 * the file name, handing back a failure as an Error value.
 */
#include "support/Paths.h"

#if defined(_WIN32)
#include "support/WindowsHandle.h"
#else
#include "support/SystemReason.h"
#endif

namespace zort {

#if defined(_WIN32)
// The system's own UTF-8 conversions: a malformed byte, or an unpaired
// surrogate in a name, becomes U+FFFD.
std::filesystem::path PathOf(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(size), L'\0'); // never more units than bytes
    // With an explicit length the call adds no terminating null, so `units` counts the text alone:
    // the two bytes of "ż" give one unit. Zero means failure and leaves an empty path.
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size);
    wide.resize(static_cast<std::size_t>(units > 0 ? units : 0));
    return std::filesystem::path(wide);
}

std::string TextOf(const std::filesystem::path& path) {
    const std::wstring& native = path.native();
    if (native.empty())
        return {};
    const int size = static_cast<int>(native.size());
    // A surrogate pair fits as well: its two units reserve six bytes and take four.
    std::string utf8(3 * native.size(), '\0'); // at most three bytes a unit
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, native.data(), size, utf8.data(),
                                            static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
    return utf8;
}

Result<std::filesystem::path> ProgramFolder() {
    constexpr std::size_t kLongestPath = 32768; // what the system's paths can reach
    std::wstring path(MAX_PATH, L'\0');
    // A path that does not fit is cut and the returned length equals the buffer size, so only a
    // smaller length proves it whole. The buffer doubles from 260 units; the last try has 33280,
    // the first size past kLongestPath.
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return Error{ErrorKind::CannotRead, "nie można ustalić folderu programu: " +
                                                    windows::Reason(::GetLastError())};
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        if (path.size() >= kLongestPath)
            return Error{ErrorKind::CannotRead,
                         "nie można ustalić folderu programu: ścieżka jest za długa"};
        path.resize(path.size() * 2);
    }
}
#else
std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(utf8);
}

std::string TextOf(const std::filesystem::path& path) {
    return path.native();
}

Result<std::filesystem::path> ProgramFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return Error{ErrorKind::CannotRead,
                     "nie można ustalić folderu programu (/proc/self/exe): " +
                         SystemReason(ec.value())};
    return self.parent_path();
}
#endif

} // namespace zort
