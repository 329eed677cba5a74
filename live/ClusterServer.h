#pragma once

#include "support/Result.h"
#include "support/TcpSocket.h"

#include <cstdint>
#include <string>
#include <vector>

// A DX cluster of our own for loggers and bandmaps: it asks the call as
// DXSpider does, greets, ignores what its users type, and sends each of
// them the lines it is given. A user who reads too slowly is let go rather
// than held in memory.
namespace zort::live {

class ClusterServer {
  public:
    // Errors: CannotRead, naming the address and the reason.
    static Result<ClusterServer> Listen(const std::string& address, std::uint16_t port);

    // The listening socket and every user's, appended.
    void addWaits(std::vector<SocketWait>& waits) const;
    // Takes new users, reads what users typed, sends what is waiting and
    // lets go those who left.
    void step();
    // A line (with its CR LF) to every user.
    void send(const std::string& line);

    std::uint16_t port() const { return listening_.port(); }
    std::size_t users() const { return users_.size(); }

  private:
    explicit ClusterServer(TcpSocket listening) : listening_(std::move(listening)) {}
    struct User {
        TcpSocket socket;
        std::string typed;  // the first line, up to the longest kept
        std::string unsent; // what the system has not taken yet
        unsigned skip = 0;  // bytes of a telnet command left to skip
        bool greeted = false;
        bool gone = false;
    };
    void read(User& user);
    void greet(User& user);

    TcpSocket listening_;
    std::vector<User> users_;
};

} // namespace zort::live
