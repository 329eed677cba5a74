/*
 * Converts paths to and from UTF-8 and finds the executable's folder, with one set of functions
 * for Windows and one for systems that keep paths as bytes, chosen at compile time.
 */
#include "Paths.h"

#include "TextCodec.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zort {

#if defined(_WIN32)
std::filesystem::path PathOf(std::string_view utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    return std::filesystem::path(std::wstring(units.begin(), units.end()));
}

std::string TextOf(const std::filesystem::path& path) {
    const std::wstring& native = path.native();
    return Utf16ToUtf8(std::u16string(native.begin(), native.end()));
}

std::filesystem::path ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A truncated name returns the full buffer size, so only a smaller length proves the name
        // whole; otherwise the buffer doubles, 260 to 520 to 1040. A failure returns 0, which also
        // ends the loop and gives an empty path.
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}
#else
std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(utf8);
}

std::string TextOf(const std::filesystem::path& path) {
    return path.native();
}

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Falls back to the current folder when the link cannot be read, and to an empty path if that
    // fails too.
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}
#endif

} // namespace zort
