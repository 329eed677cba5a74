#pragma once

#include "support/Result.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// TCP connections that never block the one loop they serve: a connection
// begun and made when its socket turns writable, a listening socket whose
// connections are taken as they come, and bytes sent and received as far
// as the system takes them now. POSIX and Windows halves.
namespace zort {

// One socket waited on: its handle and whether writing (a connection
// being made, or bytes left to send) is awaited besides reading.
struct SocketWait {
    std::intptr_t handle = -1;
    bool write = false;
    bool ready = false; // set by WaitForSockets
};
// Waits until one socket is ready or `wait` passes, and marks the ready
// ones; a socket closed or failed counts as ready, so that it is read.
void WaitForSockets(std::span<SocketWait> sockets, std::chrono::milliseconds wait);

class TcpSocket {
  public:
    // A connection to HOST:PORT begun (the name resolved first). Errors:
    // CannotRead, with the reason.
    static Result<TcpSocket> StartConnect(const std::string& host, std::uint16_t port);
    // A socket taking connections on ADDRESS:PORT ("127.0.0.1", "0.0.0.0";
    // port 0 takes a free one).
    static Result<TcpSocket> Listen(const std::string& address, std::uint16_t port);

    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    ~TcpSocket();

    // Once a begun connection's socket is writable: nothing when it is
    // made, else why it failed.
    std::optional<std::string> connectFailure();
    // A connection waiting on a listening socket, when one waits.
    std::optional<TcpSocket> accept();

    enum class Received { Data, Nothing, Closed };
    // Appends at most `most` bytes that have come; Closed when the other
    // side closed the connection or it failed.
    Received receive(std::string& into, std::size_t most);
    // Sends from the front of `pending` what the system takes now and
    // removes it there; false when the connection failed.
    bool send(std::string& pending);

    std::intptr_t handle() const { return handle_; }
    std::uint16_t port() const { return port_; }

  private:
    TcpSocket(std::intptr_t handle, std::uint16_t port) : handle_(handle), port_(port) {}
    void close();
    std::intptr_t handle_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace zort
