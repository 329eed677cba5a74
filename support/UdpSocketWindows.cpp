/*
 * Carries the same sockets over Winsock, which has its own handle type, error calls and start-up.
 * Bind starts the library, then creates, binds and, for a group, asks for membership on loopback.
 * The SOCKET is kept as an intptr_t so that the class looks the same on both systems, and is cast
 * back at each call.
 */
#include "support/UdpSocket.h"

#include "support/Winsock.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace zort {

Result<UdpSocket> UdpSocket::Bind(const std::string& address, std::uint16_t port) {
    // Has to come first: no socket can be created before WSAStartup has succeeded.
    if (!WinsockStarted())
        return Error{ErrorKind::CannotRead, "Windows Sockets nie działa"};
    in_addr wanted{};
    if (::inet_pton(AF_INET, address.c_str(), &wanted) != 1)
        return Error{ErrorKind::CannotRead, address + ": to nie jest adres IPv4"};
    const bool group = (ntohl(wanted.s_addr) >> 28) == 0xe;
    const SOCKET handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (handle == INVALID_SOCKET)
        return Error{ErrorKind::CannotRead, WinsockReason(::WSAGetLastError())};
    const char yes = 1;
    if (group)
        ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    // A group is not an address of this machine, so the socket is bound to the port on all
    // interfaces and the group is joined separately.
    bound.sin_addr.s_addr = group ? htonl(INADDR_ANY) : wanted.s_addr;
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
        // Read before closesocket, which may set an error of its own.
        const int error = ::WSAGetLastError();
        ::closesocket(handle);
        return Error{ErrorKind::CannotRead,
                     address + ":" + std::to_string(port) + ": " + WinsockReason(error)};
    }
    if (group) {
        ip_mreq membership{};
        membership.imr_multiaddr = wanted;
        membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        ::setsockopt(handle, IPPROTO_IP, IP_ADD_MEMBERSHIP,
                     reinterpret_cast<const char*>(&membership), sizeof membership);
    }
    // With port 0 the system chose the number, so it is read back for port() to tell.
    sockaddr_in actual{};
    int length = sizeof actual;
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&actual), &length);
    return UdpSocket(static_cast<std::intptr_t>(handle), ntohs(actual.sin_port));
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : handle_(other.handle_), port_(other.port_) {
    other.handle_ = -1;
}

UdpSocket::~UdpSocket() {
    // SOCKET is unsigned and INVALID_SOCKET is all ones, which becomes -1 as an intptr_t; hence
    // the test for -1 and not for a negative number.
    if (handle_ != -1)
        ::closesocket(static_cast<SOCKET>(handle_));
}

std::optional<std::size_t> UdpSocket::receive(std::span<std::uint8_t> buffer, UdpPeer& from,
                                              std::chrono::milliseconds wait) {
    WSAPOLLFD ready{static_cast<SOCKET>(handle_), POLLRDNORM, 0};
    // WSAPoll gives 0 on timeout and SOCKET_ERROR, which is negative, on failure; both end as
    // nothing received.
    if (::WSAPoll(&ready, 1, static_cast<INT>(wait.count())) <= 0)
        return std::nullopt;
    int length = static_cast<int>(from.address.size());
    const int got = ::recvfrom(static_cast<SOCKET>(handle_), reinterpret_cast<char*>(buffer.data()),
                               static_cast<int>(buffer.size()), 0,
                               reinterpret_cast<sockaddr*>(from.address.data()), &length);
    if (got < 0)
        return std::nullopt;
    from.length = static_cast<std::uint32_t>(length);
    return static_cast<std::size_t>(got);
}

// True only when the system took the whole datagram; the reason for a failure is not passed on.
bool UdpSocket::send(std::span<const std::uint8_t> bytes, const UdpPeer& to) {
    return ::sendto(static_cast<SOCKET>(handle_), reinterpret_cast<const char*>(bytes.data()),
                    static_cast<int>(bytes.size()), 0,
                    reinterpret_cast<const sockaddr*>(to.address.data()),
                    static_cast<int>(to.length)) == static_cast<int>(bytes.size());
}

} // namespace zort
