#include "Paths.h"

#include "TextCodec.h"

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
#else
std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(utf8);
}

std::string TextOf(const std::filesystem::path& path) {
    return path.native();
}
#endif

} // namespace zort
