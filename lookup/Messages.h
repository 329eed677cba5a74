#pragma once

#include <string_view>

namespace zort {

// What the window says for each search outcome (UTF-8; "\n" breaks a line).
inline constexpr std::string_view kEmptyCodeMessage = "Brak wprowadzonego\nkodu  pocztowego!";
inline constexpr std::string_view kEmptyCodeCaption = "Błąd";
inline constexpr std::string_view kLibraryErrorMessage =
    "Błąd przy wczytywaniu biblioteki ZORT.DLL.";
inline constexpr std::string_view kNotFoundMessage = "Kod nie został znaleziony!";
inline constexpr std::string_view kInformationCaption = "Informacja";

} // namespace zort
