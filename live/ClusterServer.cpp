#include "live/ClusterServer.h"

#include "support/Ascii.h"

#include <algorithm>

namespace zort::live {
namespace {

// At most this many users at once; more are turned away.
constexpr std::size_t kMostUsers = 16;
// A user's first line (the call) is kept up to this length; the rest of
// what users type is read and forgotten.
constexpr std::size_t kLongestTyped = 64;
// A user with more than this waiting unsent is let go.
constexpr std::size_t kMostUnsent = 256 * 1024;
constexpr std::string_view kPrompt = "login: ";
constexpr std::string_view kNode = "ZORT";

// The user's call as typed: letters, digits, strokes and a dash.
std::string CallTyped(std::string_view typed) {
    std::string call;
    for (const char c : ascii::Trimmed(typed)) {
        if (!ascii::IsLetterOrDigit(c) && c != '/' && c != '-')
            break;
        call.push_back(ascii::ToUpper(c));
    }
    return call.empty() ? std::string("USER") : call;
}

} // namespace

Result<ClusterServer> ClusterServer::Listen(const std::string& address, std::uint16_t port) {
    auto socket = TcpSocket::Listen(address, port);
    if (!socket)
        return socket.error();
    return ClusterServer(std::move(*socket));
}

void ClusterServer::addWaits(std::vector<SocketWait>& waits) const {
    waits.push_back({listening_.handle(), false});
    for (const User& user : users_)
        waits.push_back({user.socket.handle(), !user.unsent.empty()});
}

void ClusterServer::step() {
    while (auto socket = listening_.accept()) {
        if (users_.size() >= kMostUsers)
            continue; // closed as it goes out of scope
        User user{std::move(*socket), {}, std::string(kPrompt)};
        users_.push_back(std::move(user));
    }
    for (User& user : users_) {
        read(user);
        if (!user.gone && !user.socket.send(user.unsent))
            user.gone = true;
    }
    std::erase_if(users_, [](const User& user) { return user.gone; });
}

void ClusterServer::read(User& user) {
    std::string bytes;
    for (;;) {
        bytes.clear();
        const auto got = user.socket.receive(bytes, 4096);
        if (got == TcpSocket::Received::Closed) {
            user.gone = true;
            return;
        }
        if (got == TcpSocket::Received::Nothing)
            return;
        if (user.greeted)
            continue;
        for (const char c : bytes) {
            // A client's telnet option talk (IAC and the two bytes after it)
            // and blank lines come before the call.
            if (user.skip > 0) {
                --user.skip;
                continue;
            }
            if (static_cast<unsigned char>(c) == 0xff) {
                user.skip = 2;
                continue;
            }
            const bool end = c == '\r' || c == '\n';
            if (!end && user.typed.size() < kLongestTyped)
                user.typed.push_back(c);
            if (end && !ascii::Trimmed(user.typed).empty()) {
                greet(user);
                break;
            }
        }
    }
}

void ClusterServer::greet(User& user) {
    const std::string call = CallTyped(user.typed);
    user.unsent += "Witaj " + call + ", tu zort-cli listen: tylko potrzebne polskie stacje.\r\n" +
                   call + " de " + std::string(kNode) + " >\r\n";
    user.greeted = true;
}

void ClusterServer::send(const std::string& line) {
    for (User& user : users_) {
        user.unsent += line;
        if (user.unsent.size() > kMostUnsent)
            user.gone = true;
    }
    std::erase_if(users_, [](const User& user) { return user.gone; });
}

} // namespace zort::live
