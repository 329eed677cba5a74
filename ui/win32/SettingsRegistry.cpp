#include "ui/win32/SettingsRegistry.h"

#include "ui/win32/Wide.h"

#include <windows.h>

#include <vector>

namespace zort::win {

namespace {
constexpr wchar_t kKey[] = L"Software\\ZORT";
// Longer names or texts are no settings of ours.
constexpr DWORD kMostName = 64, kMostText = 4096;
} // namespace

SettingsValues SettingsRegistry::read(std::string& failure) {
    SettingsValues values;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values; // none kept yet
    for (DWORD index = 0; index < 256; ++index) {
        std::wstring name(kMostName + 1, L'\0');
        std::vector<BYTE> data((kMostText + 1) * sizeof(wchar_t));
        DWORD nameLength = kMostName + 1, dataSize = static_cast<DWORD>(data.size()), type = 0;
        const LONG read = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                          data.data(), &dataSize);
        if (read == ERROR_NO_MORE_ITEMS)
            break;
        if (read != ERROR_SUCCESS || type != REG_SZ) {
            failure = "HKCU\\Software\\ZORT: wartość, która nie jest tekstem";
            values.clear();
            break;
        }
        name.resize(nameLength);
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()),
                          dataSize / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        values[Utf8(name)] = Utf8(text);
    }
    ::RegCloseKey(key);
    return values;
}

bool SettingsRegistry::write(const SettingsValues& values) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return false;
    bool written = true;
    for (const auto& [name, text] : values) {
        const std::wstring value = Wide(text);
        written =
            written && ::RegSetValueExW(key, Wide(name).c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
                           ERROR_SUCCESS;
    }
    ::RegCloseKey(key);
    return written;
}

} // namespace zort::win
