#pragma once

#include "generated/ProjectInfo.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zort {

// Every text the programs show the user (UTF-8; "\n" breaks a line). They
// are the program's own texts and stand exactly as it has always shown
// them, double blanks and English where there is English included.

// The window.
inline constexpr std::string_view kApplicationTitle = kProjectTitle; // set in CMakeLists.txt
inline constexpr std::string_view kErrorCaption = "Błąd";
inline constexpr std::string_view kInformationCaption = "Informacja";
// The standard error dialog's caption, as on a system set to English.
inline constexpr std::string_view kErrorDialogCaption = "Error";

// The start-up check ends the program with one of these. "Działania" in the
// second is how the program has always put it: keep it.
inline constexpr std::string_view kMissingLibraryMessage =
    "Brak pliku z danymi - ZORT.DLL\nDziałanie programu zostanie przerwane!";
inline constexpr std::string_view kForeignLibraryMessage =
    "Niewłaściwa biblioteka ZORT.DLL.\nDziałania programu zostanie przerwane!";

// What a search ends in, when it finds nothing to show.
inline constexpr std::string_view kEmptyCodeMessage = "Brak wprowadzonego\nkodu  pocztowego!";
inline constexpr std::string_view kLibraryErrorMessage =
    "Błąd przy wczytywaniu biblioteki ZORT.DLL.";
inline constexpr std::string_view kNotFoundMessage = "Kod nie został znaleziony!";

// The code field refuses to be left while a digit is missing.
inline constexpr std::string_view kInvalidInputError =
    "Invalid input value.  Use escape key to abandon changes";

// The window's commands beyond its face: in its menus, with their keys.
inline constexpr std::string_view kFindTownCommand = "Znajdź miejscowość…";
inline constexpr std::string_view kFindTownKeys = "Ctrl+F";
inline constexpr std::string_view kAwardCommand = "Dyplom z dziennika…";
inline constexpr std::string_view kAwardKeys = "Ctrl+O";

// The find dialog: its title, what its field and list are to a screen
// reader, the list's columns, and what it says when nothing matches.
inline constexpr std::string_view kFindTownTitle = "Znajdź miejscowość";
inline constexpr std::string_view kFindTownFieldName = "Miejscowość albo powiat";
inline constexpr std::string_view kFindTownListName = "Znalezione regiony";
inline constexpr std::string_view kFindTownColumns[] = {"Miejscowość", "Powiat", "Województwo",
                                                        "POLSKA",      "ZORT",   "Kod"};
// Its buttons, and how its keys work, said under the list.
inline constexpr std::string_view kFindTownOk = "OK";
inline constexpr std::string_view kFindTownCancel = "Anuluj";
inline constexpr std::string_view kFindTownHint =
    "Enter albo podwójne kliknięcie wpisuje kod, Esc zamyka";
inline constexpr std::string_view kTownNotFound = "Nie znaleziono";
// Said under the find dialog's field when it shows only the best of more
// matches than a list is read through: "Pokazuję 200 z 10676; wpisz więcej
// liter".
inline constexpr std::size_t kMostTownRows = 200;
inline std::string TownRowsCut(std::size_t found) {
    return "Pokazuję " + std::to_string(kMostTownRows) + " z " + std::to_string(found) +
           "; wpisz więcej liter";
}
// Said under the find dialog's field when the gazetteer beside the library
// cannot be used: only the library's counties and localities are searched.
inline constexpr std::string_view kNoGazetteer =
    "Bez spisu miejscowości (brak go, uszkodzony albo innej biblioteki): szukam tylko w "
    "bibliotece";

// The diploma from a log: the open dialog's title and its two choices of
// files, what the window says while it reads, and the caption of a box
// saying why it could not.
inline constexpr std::string_view kLogDialogTitle = "Dziennik łączności (ADIF)";
inline constexpr std::string_view kLogFilesName = "Dzienniki ADIF";
inline constexpr std::string_view kLogFilePatterns[] = {"*.adi", "*.adif"};
inline constexpr std::string_view kAllFilesName = "Wszystkie pliki";
inline constexpr std::string_view kReadingLog = "Czytam dziennik…";
// Who made the diploma page, as its footer says it.
inline constexpr std::string_view kWindowMaker = "okno programu ZORT (Dyplom z dziennika)";
inline constexpr std::string_view kAwardErrorCaption = "Dyplom z dziennika";
inline constexpr std::string_view kNoPageFolder =
    "Nie ma folderu, w którym można zapisać stronę dyplomu: wybierz go";

// The award dialog (Ctrl+O): its title, its controls' captions (with the
// letter Alt reaches them by after "&"), what the page tells its reader
// the window can do, and what it says of a folder it cannot write to.
inline constexpr std::string_view kAwardDialogTitle = "Strona dyplomu z dziennika";
inline constexpr std::string_view kAwardLogsLabel = "&Dzienniki łączności:";
inline constexpr std::string_view kAwardAddLogs = "Dodaj dzie&nnik…";
inline constexpr std::string_view kAwardRemoveLog = "&Usuń";
inline constexpr std::string_view kAwardConfirmationsLabel = "Potwierdzenia, które się liczą:";
inline constexpr std::string_view kAwardQsl = "Karty &QSL";
inline constexpr std::string_view kAwardLotw = "&LoTW";
inline constexpr std::string_view kAwardEqsl = "&eQSL";
inline constexpr std::string_view kAwardCallbook = "Adresy stacji z &bazy znaków (";
// The callbooks the dialog offers; the account is the one zort-cli
// callbook login keeps, looked for only when they are to be asked.
inline constexpr std::string_view kCallbookServices =
    "HamQTH albo QRZ.com, konto z zort-cli callbook login";
inline constexpr std::string_view kNoCallbookAccount =
    "Nie zapisano konta bazy znaków: zapisz je poleceniem zort-cli callbook login hamqth (albo "
    "qrz) albo odznacz adresy z bazy znaków";
inline constexpr std::string_view kAwardApplicantLabel = "Zgłaszający (na zgłoszeniach):";
inline constexpr std::string_view kAwardCallLabel = "Zna&k:";
inline constexpr std::string_view kAwardNameLabel = "&Imię i nazwisko:";
inline constexpr std::string_view kAwardAddressLabel = "&Adres:";
inline constexpr std::string_view kAwardFolderLabel = "&Folder stron:";
inline constexpr std::string_view kAwardChooseFolder = "&Wybierz…";
inline constexpr std::string_view kAwardWrite = "&Zapisz i otwórz";
inline constexpr std::string_view kAwardCancel = "Anuluj";
inline constexpr std::string_view kAwardFolderDialogTitle = "Folder stron dyplomu";
// The folder the pages go to unless the user chose another, in the
// user's documents.
inline constexpr std::string_view kPagesFolderName = "ZORT";
inline constexpr std::string_view kAwardNoLogs = "Dodaj co najmniej jeden dziennik.";
inline std::string PageFolderRefused(std::string_view folder, std::string_view why) {
    return "Nie można zapisać stron w folderze " + std::string(folder) + " (" + std::string(why) +
           "). Wybierz inny folder.";
}
// How the page tells its reader to let LoTW and eQSL count, and to name
// the applicant: as the window does it.
inline constexpr std::string_view kWindowCountMore =
    "LoTW i eQSL liczą się, gdy zaznaczysz je w oknie Dyplom z dziennika (Ctrl+O)";
inline constexpr std::string_view kWindowNameApplicant =
    "wpisz go w oknie Dyplom z dziennika (Ctrl+O)";
inline constexpr std::string_view kNoBrowserMessage =
    "Nie udało się otworzyć przeglądarki. Strona jest w pliku:\n";

// The information box: the introduction, the library's version, the
// program's line, where to send corrections (the project's address), then
// where the postal codes come from.
inline constexpr std::string_view kInformationIntroduction =
    "Program do określania danych do dyplomów POLSKA i ZORT \n"
    "na podstawie kodu pocztowego miejscowości.\n"
    "Ze względu  na możliwe braki  lub pomyłki w kodach  pocztowych\n"
    "bardzo proszę o przesyłanie wszelkich korekt i uwag na mój e-mail.\n"
    "\n"
    "Wersja biblioteki ZORT.DLL - ";
inline constexpr std::string_view kInformationProgramLine =
    "Wersja programu:  2.00                2006-09-27";
inline constexpr std::string_view kInformationCorrections =
    "Korekty i uwagi proszę przesyłać na adres: ";

} // namespace zort
