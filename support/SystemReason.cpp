/*
 * Turns an errno value into a message: a table of Polish texts is searched first, and strerror
 * words whatever it lacks.
 */
#include "support/SystemReason.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace zort {
namespace {

// The #ifdef entries exist only where the system defines the number. Order matters only if two
// names share a number, as the first match wins.
const std::pair<int, const char*> kReasons[] = {
    {ENOENT, "nie ma takiego pliku ani katalogu"},
    {EACCES, "brak uprawnień"},
    {EPERM, "operacja niedozwolona"},
    {ENOSPC, "brak miejsca na urządzeniu"},
#ifdef EDQUOT
    {EDQUOT, "przekroczony przydział miejsca na dysku"},
#endif
    {EISDIR, "to jest katalog"},
    {ENOTDIR, "część ścieżki nie jest katalogiem"},
    {EROFS, "system plików tylko do odczytu"},
    {EEXIST, "plik już istnieje"},
    {ENAMETOOLONG, "za długa nazwa pliku"},
#ifdef ELOOP
    {ELOOP, "za dużo poziomów dowiązań symbolicznych"},
#endif
    {EIO, "błąd wejścia-wyjścia"},
    {EFBIG, "plik jest za duży"},
    {EMFILE, "za dużo otwartych plików"},
    {ENFILE, "za dużo otwartych plików w systemie"},
    {ENOMEM, "za mało pamięci"},
    {EPIPE, "odbiorca zamknął potok"},
    {EBUSY, "plik lub urządzenie jest zajęte"},
    {ENXIO, "nie ma takiego urządzenia"},
    {ENODEV, "nie ma takiego urządzenia"},
    {EINVAL, "niewłaściwy argument"},
};

} // namespace

std::string SystemReason(int errorNumber) {
    // ENOSPC, for instance, is found here, while ECONNREFUSED, which the socket code can pass,
    // runs through the whole table and reaches strerror.
    for (const auto& [number, reason] : kReasons) {
        if (number == errorNumber)
            return reason;
    }
    return std::strerror(errorNumber);
}

} // namespace zort
