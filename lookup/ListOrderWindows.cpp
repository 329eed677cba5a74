// The list order on Windows: the system's own Polish collation.
#include "lookup/ListOrder.h"

#include "text/TextCodec.h"

#include <windows.h>

namespace zort {

int ComparePolish(std::string_view a, std::string_view b) {
    const std::u16string x = Utf8ToUtf16(a), y = Utf8ToUtf16(b);
    const int result =
        ::CompareStringEx(L"pl-PL", 0, reinterpret_cast<const wchar_t*>(x.c_str()),
                          static_cast<int>(x.size()), reinterpret_cast<const wchar_t*>(y.c_str()),
                          static_cast<int>(y.size()), nullptr, nullptr, 0);
    return result == CSTR_LESS_THAN ? -1 : result == CSTR_GREATER_THAN ? 1 : 0;
}

} // namespace zort
