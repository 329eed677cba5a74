/*
 * The Windows half of the TCP sockets, built on Winsock and WSAPoll. StartConnect and Listen first
 * check that Winsock runs, then create a non-blocking socket; the other methods work on a handle
 * that came from one of them or from accept. WaitForSockets tells which sockets are ready, and the
 * caller goes on with connectFailure, accept, receive or send. Errors come from WSAGetLastError,
 * not errno, and WSAEWOULDBLOCK is the sign that a call would have had to wait.
 */
#include "support/TcpSocket.h"

#include "support/Winsock.h"

#include <vector>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace zort {

namespace {

bool MakeNonBlocking(SOCKET handle) {
    u_long yes = 1;
    return ::ioctlsocket(handle, FIONBIO, &yes) == 0;
}

// The port the socket is bound to, in host byte order, or 0 when the system cannot tell.
std::uint16_t LocalPort(SOCKET handle) {
    sockaddr_storage address{};
    int length = sizeof address;
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

} // namespace

void WaitForSockets(std::span<SocketWait> sockets, std::chrono::milliseconds wait) {
    std::vector<WSAPOLLFD> polled;
    polled.reserve(sockets.size());
    for (const SocketWait& socket : sockets) {
        const SHORT events = static_cast<SHORT>(POLLRDNORM | (socket.write ? POLLWRNORM : 0));
        polled.push_back({static_cast<SOCKET>(socket.handle), events, 0});
    }
    const int ready =
        ::WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), static_cast<INT>(wait.count()));
    // WSAPoll sets error and hang-up flags unasked, so a failed socket is marked ready too. A
    // timeout (0) or a failed call (SOCKET_ERROR, which is negative) marks none.
    for (std::size_t i = 0; i < sockets.size(); ++i)
        sockets[i].ready = ready > 0 && polled[i].revents != 0;
}

Result<TcpSocket> TcpSocket::StartConnect(const std::string& host, std::uint16_t port) {
    if (!WinsockStarted())
        return Error{ErrorKind::CannotRead, "Windows Sockets nie działa"};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0)
        return Error{ErrorKind::CannotRead, host + ": nie ma takiego hosta"};
    const SOCKET handle = ::socket(found->ai_family, SOCK_STREAM, 0);
    if (handle == INVALID_SOCKET || !MakeNonBlocking(handle)) {
        // Read before the clean-up calls, which may replace the thread's last error.
        const int error = ::WSAGetLastError();
        ::freeaddrinfo(found);
        if (handle != INVALID_SOCKET)
            ::closesocket(handle);
        return Error{ErrorKind::CannotRead, WinsockReason(error)};
    }
    const int started = ::connect(handle, found->ai_addr, static_cast<int>(found->ai_addrlen));
    const int error = ::WSAGetLastError();
    ::freeaddrinfo(found);
    // Winsock reports a connection still being made as WSAEWOULDBLOCK, where POSIX systems say
    // EINPROGRESS. The socket is kept, and connectFailure gives the outcome later.
    if (started != 0 && error != WSAEWOULDBLOCK) {
        ::closesocket(handle);
        return Error{ErrorKind::CannotRead,
                     host + ":" + std::to_string(port) + ": " + WinsockReason(error)};
    }
    return TcpSocket(static_cast<std::intptr_t>(handle), port);
}

Result<TcpSocket> TcpSocket::Listen(const std::string& address, std::uint16_t port) {
    if (!WinsockStarted())
        return Error{ErrorKind::CannotRead, "Windows Sockets nie działa"};
    in_addr wanted{};
    // Only a numeric IPv4 address passes, and 1 is the sole success value; a host name such as
    // "localhost" ends in the error.
    if (::inet_pton(AF_INET, address.c_str(), &wanted) != 1)
        return Error{ErrorKind::CannotRead, address + ": to nie jest adres IPv4"};
    const SOCKET handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (handle == INVALID_SOCKET)
        return Error{ErrorKind::CannotRead, WinsockReason(::WSAGetLastError())};
    // Windows lets another program take a bound port unless told not to.
    const BOOL yes = TRUE;
    ::setsockopt(handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                 sizeof yes);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    bound.sin_addr = wanted;
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
        ::listen(handle, 8) != 0 || !MakeNonBlocking(handle)) {
        const int error = ::WSAGetLastError();
        ::closesocket(handle);
        return Error{ErrorKind::CannotRead,
                     address + ":" + std::to_string(port) + ": " + WinsockReason(error)};
    }
    // Asked of the system rather than copied from `port`, which may be 0 for any free port.
    return TcpSocket(static_cast<std::intptr_t>(handle), LocalPort(handle));
}

void TcpSocket::close() {
    // SOCKET is unsigned, so validity is tested against -1, the value INVALID_SOCKET takes as an
    // intptr_t, and not by sign. Resetting it afterwards makes a second close harmless.
    if (handle_ != -1)
        ::closesocket(static_cast<SOCKET>(handle_));
    handle_ = -1;
}

std::optional<std::string> TcpSocket::connectFailure() {
    int error = 0;
    int length = sizeof error;
    // The call can fail itself; its own error then stands in for the connection's, so that the
    // failure is not taken for success.
    if (::getsockopt(static_cast<SOCKET>(handle_), SOL_SOCKET, SO_ERROR,
                     reinterpret_cast<char*>(&error), &length) != 0)
        error = ::WSAGetLastError();
    if (error == 0)
        return std::nullopt;
    return WinsockReason(error);
}

std::optional<TcpSocket> TcpSocket::accept() {
    const SOCKET handle = ::accept(static_cast<SOCKET>(handle_), nullptr, nullptr);
    if (handle == INVALID_SOCKET)
        return std::nullopt;
    // Winsock's accept takes no flags, so the mode is set in a call of its own. The new socket
    // carries the listening socket's port.
    MakeNonBlocking(handle);
    return TcpSocket(static_cast<std::intptr_t>(handle), port_);
}

TcpSocket::Received TcpSocket::receive(std::string& into, std::size_t most) {
    const std::size_t had = into.size();
    // recv writes directly behind the bytes already held, and the string is then cut to what came.
    // On an error or a close it returns to its old length, so earlier data stays intact.
    into.resize(had + most);
    const int got =
        ::recv(static_cast<SOCKET>(handle_), into.data() + had, static_cast<int>(most), 0);
    const int error = ::WSAGetLastError();
    into.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got > 0)
        return Received::Data;
    if (got < 0 && error == WSAEWOULDBLOCK)
        return Received::Nothing;
    // Reached when recv returns 0, an orderly close, and on any error other than WSAEWOULDBLOCK.
    return Received::Closed;
}

bool TcpSocket::send(std::string& pending) {
    while (!pending.empty()) {
        const int sent = ::send(static_cast<SOCKET>(handle_), pending.data(),
                                static_cast<int>(pending.size()), 0);
        // With 5000 bytes pending and 3000 taken, the loop tries the other 2000; if the system has
        // no room, WSAEWOULDBLOCK gives true and they wait in `pending`. Any other error gives
        // false.
        if (sent == SOCKET_ERROR)
            return ::WSAGetLastError() == WSAEWOULDBLOCK;
        pending.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace zort
