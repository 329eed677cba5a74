/*
 * Opens an IPv4 datagram socket, joins a multicast group on loopback when the address is one, and
 * exchanges datagrams with peers. Bind is the way in: it does all the setup and gives back a
 * socket that owns its descriptor. receive fills a UdpPeer with the raw system address, which send
 * takes back unchanged to answer.
 */
#include "support/UdpSocket.h"

#include "support/SystemReason.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zort {

Result<UdpSocket> UdpSocket::Bind(const std::string& address, std::uint16_t port) {
    in_addr wanted{};
    if (::inet_pton(AF_INET, address.c_str(), &wanted) != 1)
        return Error{ErrorKind::CannotRead, address + ": to nie jest adres IPv4"};
    const bool group = (ntohl(wanted.s_addr) >> 28) == 0xe;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Error{ErrorKind::CannotRead, SystemReason(errno)};
    const int yes = 1;
    // Lets several programs listen to one group on the same port; a plain address stays exclusive.
    if (group)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    bound.sin_addr = group ? in_addr{htonl(INADDR_ANY)} : wanted;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
        // close may change errno, so it is kept first.
        const int error = errno;
        ::close(fd);
        return Error{ErrorKind::CannotRead,
                     address + ":" + std::to_string(port) + ": " + SystemReason(error)};
    }
    if (group) {
        ip_mreq membership{};
        membership.imr_multiaddr = wanted;
        membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
            const int error = errno;
            ::close(fd);
            return Error{ErrorKind::CannotRead, address + ": " + SystemReason(error)};
        }
    }
    // Asks for the port really bound, as the caller may have passed 0.
    sockaddr_in actual{};
    socklen_t length = sizeof actual;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&actual), &length);
    return UdpSocket(fd, ntohs(actual.sin_port));
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : handle_(other.handle_), port_(other.port_) {
    // The moved-from socket gives up the descriptor, or it would be closed twice.
    other.handle_ = -1;
}

UdpSocket::~UdpSocket() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::optional<std::size_t> UdpSocket::receive(std::span<std::uint8_t> buffer, UdpPeer& from,
                                              std::chrono::milliseconds wait) {
    pollfd ready{static_cast<int>(handle_), POLLIN, 0};
    // A timeout, an interrupted wait and an error all look the same to the caller: no datagram.
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0)
        return std::nullopt;
    // Goes in as the room for the address and comes out as its real size.
    socklen_t length = sizeof from.address;
    const ssize_t got = ::recvfrom(static_cast<int>(handle_), buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr*>(from.address.data()), &length);
    if (got < 0)
        return std::nullopt;
    from.length = length;
    // An empty datagram gives 0, which is not the same as nothing received.
    return static_cast<std::size_t>(got);
}

bool UdpSocket::send(std::span<const std::uint8_t> bytes, const UdpPeer& to) {
    return ::sendto(static_cast<int>(handle_), bytes.data(), bytes.size(), 0,
                    reinterpret_cast<const sockaddr*>(to.address.data()),
                    static_cast<socklen_t>(to.length)) == static_cast<ssize_t>(bytes.size());
}

} // namespace zort
