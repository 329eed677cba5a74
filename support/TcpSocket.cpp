/*
 * Moves a socket handle between objects, leaving -1 in the source so that its close() does
 * nothing.
 */
#include "support/TcpSocket.h"

namespace zort {

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : handle_(other.handle_), port_(other.port_) {
    other.handle_ = -1;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        // Released first, or the handle held so far would leak.
        close();
        handle_ = other.handle_;
        port_ = other.port_;
        other.handle_ = -1;
    }
    return *this;
}

TcpSocket::~TcpSocket() {
    close();
}

} // namespace zort
