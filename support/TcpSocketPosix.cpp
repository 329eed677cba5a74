/*
 * The POSIX half of the TCP sockets, built on poll and non-blocking descriptors. StartConnect and
 * Listen create a socket; WaitForSockets then tells which ones are ready, and the caller goes on
 * with connectFailure, accept, receive or send. A call that would have to wait returns at once
 * with a result that differs from failure, except in accept, which gives nothing in both cases.
 * Errors are worded by SystemReason.
 */
#include "support/TcpSocket.h"

#include "support/SystemReason.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace zort {

namespace {

// F_SETFL replaces the whole set of flags, so the present ones are read first and kept.
bool MakeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Asks the system which port the socket is bound to, converted from network byte order; 0 when it
// cannot tell.
std::uint16_t LocalPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

} // namespace

void WaitForSockets(std::span<SocketWait> sockets, std::chrono::milliseconds wait) {
    std::vector<pollfd> polled;
    polled.reserve(sockets.size());
    for (const SocketWait& socket : sockets) {
        const short events = static_cast<short>(POLLIN | (socket.write ? POLLOUT : 0));
        polled.push_back({static_cast<int>(socket.handle), events, 0});
    }
    const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(wait.count()));
    // poll reports errors and hang-ups in revents even though they were not asked for, so a failed
    // socket is marked too. On a timeout or a failed poll, none is.
    for (std::size_t i = 0; i < sockets.size(); ++i)
        sockets[i].ready = ready > 0 && polled[i].revents != 0;
}

Result<TcpSocket> TcpSocket::StartConnect(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        failed != 0)
        return Error{ErrorKind::CannotRead, host + ": " + ::gai_strerror(failed)};
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || !MakeNonBlocking(fd)) {
        // Saved at once, since the clean-up calls below may change errno.
        const int error = errno;
        ::freeaddrinfo(found);
        if (fd >= 0)
            ::close(fd);
        return Error{ErrorKind::CannotRead, SystemReason(error)};
    }
    const int started = ::connect(fd, found->ai_addr, found->ai_addrlen);
    const int error = errno;
    ::freeaddrinfo(found);
    // EINPROGRESS is the usual answer of a non-blocking connect: the attempt goes on in the
    // background, and connectFailure tells its outcome once the socket is writable.
    if (started != 0 && error != EINPROGRESS) {
        ::close(fd);
        return Error{ErrorKind::CannotRead,
                     host + ":" + std::to_string(port) + ": " + SystemReason(error)};
    }
    return TcpSocket(fd, port);
}

Result<TcpSocket> TcpSocket::Listen(const std::string& address, std::uint16_t port) {
    in_addr wanted{};
    if (::inet_pton(AF_INET, address.c_str(), &wanted) != 1)
        return Error{ErrorKind::CannotRead, address + ": to nie jest adres IPv4"};
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Error{ErrorKind::CannotRead, SystemReason(errno)};
    // Lets the port be bound again while old connections to it linger in TIME_WAIT, as after a
    // quick restart.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    bound.sin_addr = wanted;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
        ::listen(fd, 8) != 0 || !MakeNonBlocking(fd)) {
        const int error = errno;
        ::close(fd);
        return Error{ErrorKind::CannotRead,
                     address + ":" + std::to_string(port) + ": " + SystemReason(error)};
    }
    // The port is read back from the socket because a requested 0 makes the system choose one.
    return TcpSocket(fd, LocalPort(fd));
}

void TcpSocket::close() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
    handle_ = -1;
}

std::optional<std::string> TcpSocket::connectFailure() {
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so the reason for a failed connection can be fetched only
    // once.
    if (::getsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error == 0)
        return std::nullopt;
    return SystemReason(error);
}

std::optional<TcpSocket> TcpSocket::accept() {
    const int fd =
        ::accept4(static_cast<int>(handle_), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    return TcpSocket(fd, port_);
}

TcpSocket::Received TcpSocket::receive(std::string& into, std::size_t most) {
    const std::size_t had = into.size();
    // The string grows by `most`, recv writes straight into the new part, and the surplus is cut
    // off: with 10 bytes held and 100 received it ends at 110.
    into.resize(had + most);
    const ssize_t got = ::recv(static_cast<int>(handle_), into.data() + had, most, 0);
    const int error = errno;
    into.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got > 0)
        return Received::Data;
    if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR))
        return Received::Nothing;
    // A recv of 0 means the other side closed. `most` must therefore be above zero, as an empty
    // read would look the same.
    return Received::Closed;
}

bool TcpSocket::send(std::string& pending) {
    while (!pending.empty()) {
        const ssize_t sent =
            ::send(static_cast<int>(handle_), pending.data(), pending.size(), MSG_NOSIGNAL);
        // A full send buffer is no failure: the unsent rest stays in `pending` for a later call.
        // MSG_NOSIGNAL turns a closed connection into an error here instead of a SIGPIPE that
        // would end the program.
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        pending.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace zort
