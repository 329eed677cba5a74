#pragma once

#include "support/Result.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// One UDP socket: bound to an address and port of this machine, or to a
// multicast group joined on the loopback interface, as WSJT-X's own
// servers do; datagrams received with the address they came from, and
// answers sent back there. POSIX and Windows halves.
namespace zort {

struct UdpPeer {
    std::array<std::uint8_t, 128> address{}; // the system's socket address
    std::uint32_t length = 0;
};

class UdpSocket {
  public:
    // "127.0.0.1", "0.0.0.0", or a group from 224.0.0.0 to 239.255.255.255;
    // port 0 takes a free one. Errors: CannotRead, with the reason.
    static Result<UdpSocket> Bind(const std::string& address, std::uint16_t port);
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&&) = delete;
    ~UdpSocket();

    // Waits up to `wait` for one datagram: its size (cut to the buffer),
    // with `from` set; nothing when none came.
    std::optional<std::size_t> receive(std::span<std::uint8_t> buffer, UdpPeer& from,
                                       std::chrono::milliseconds wait);
    bool send(std::span<const std::uint8_t> bytes, const UdpPeer& to);
    std::uint16_t port() const { return port_; }
    // For WaitForSockets (support/TcpSocket.h).
    std::intptr_t handle() const { return handle_; }

  private:
    UdpSocket(std::intptr_t handle, std::uint16_t port) : handle_(handle), port_(port) {}
    std::intptr_t handle_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace zort
