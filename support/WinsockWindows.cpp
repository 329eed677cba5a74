/*
 * Starts Winsock on first use and words its commonest connection errors in Polish, the rest by
 * number.
 */
#include "support/Winsock.h"

#include <winsock2.h>

namespace zort {

bool WinsockStarted() {
    // A static local is initialised once, even with several threads calling; a failed start is
    // remembered too, not tried again.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

std::string WinsockReason(int error) {
    switch (error) {
    case WSAECONNREFUSED:
        return "połączenie odrzucone";
    case WSAETIMEDOUT:
        return "czas oczekiwania minął";
    case WSAEADDRINUSE:
        return "adres jest już zajęty";
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH:
        return "host jest nieosiągalny";
    default:
        return "błąd gniazda " + std::to_string(error);
    }
}

} // namespace zort
