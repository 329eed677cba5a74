#include "support/Paths.h"

#include "text/TextCodec.h"

#if defined(_WIN32)
#include "support/WindowsHandle.h"
#else
#include "support/SystemReason.h"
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

Result<std::filesystem::path> ProgramFolder() {
    constexpr std::size_t kLongestPath = 32768; // what the system's paths can reach
    std::wstring path(MAX_PATH, L'\0');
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
