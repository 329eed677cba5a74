#pragma once

#include "live/ClusterSpot.h"
#include "live/Reconnect.h"
#include "support/TcpSocket.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A user's connection to a DX cluster: logged in with the user's call as
// DXSpider, AR-Cluster, CC Cluster and the Reverse Beacon Network's
// servers ask for it, spots read from what streams in, and connected again
// after a drop, but never after the server refused the login.
namespace zort::live {

// What a cluster says, read as it comes, without a socket: telnet's
// option talk left out, lines cut at CR LF, a prompt for the call answered,
// a refusal noticed.
class ClusterSession {
  public:
    explicit ClusterSession(std::string call) : call_(std::move(call)) {}

    struct Heard {
        std::string reply; // what to send back: the call, once
        std::vector<Spot> spots;
        std::size_t dropped = 0; // lines past the longest, spot lines unread
    };
    Heard take(std::string_view bytes);
    // The call, when the server has asked for nothing a while after the
    // connection was made; empty once it was sent.
    std::string unprompted();

    bool loggedIn() const { return loggedIn_; }
    // Once the server closed the connection: why it refused the login,
    // when the lines after the call said so (or it asked for a password,
    // which listen never sends); nothing for a drop.
    std::optional<std::string> refusal() const;
    // A password was asked for: the connection is to be closed now.
    bool passwordAsked() const { return passwordAsked_; }

  private:
    void line(std::string_view text, Heard& heard);
    void prompt(std::string_view text, Heard& heard);
    void byte(char c, Heard& heard);

    enum class Telnet { Text, Command, Option, Sub, SubCommand };
    std::string call_;
    std::string partial_;
    bool overlong_ = false;
    Telnet telnet_ = Telnet::Text;
    bool loggedIn_ = false;
    bool passwordAsked_ = false;
    bool spotSeen_ = false;
    std::optional<std::string> refusingLine_;
};

class ClusterClient {
  public:
    using Clock = std::chrono::steady_clock;
    ClusterClient(std::string host, std::uint16_t port, std::string call);

    // The socket to wait on now; nothing while waiting to connect again or
    // once stopped.
    std::optional<SocketWait> wait() const;

    // One turn of the loop: connects when it is time, reads what came when
    // `ready`, gives the spots read and, in `said`, what the user is told
    // (connected, dropped, refused).
    struct Turn {
        std::vector<Spot> spots;
        std::vector<std::string> said;
    };
    Turn step(Clock::time_point now, bool ready);

    // The server refused the login: nothing more is tried.
    bool stopped() const { return state_ == State::Stopped; }
    std::size_t dropped() const { return dropped_; }
    std::string where() const { return host_ + ":" + std::to_string(port_); }

  private:
    void connect(Clock::time_point now, Turn& turn);
    void read(Clock::time_point now, Turn& turn);
    void lost(Clock::time_point now, const std::string& why, Turn& turn);

    enum class State { Waiting, Connecting, Connected, Stopped };
    std::string host_;
    std::uint16_t port_;
    std::string call_;
    State state_ = State::Waiting;
    std::optional<TcpSocket> socket_;
    std::optional<ClusterSession> session_;
    std::string unsent_;
    Clock::time_point since_{};
    Clock::time_point retryAt_{};
    Reconnect reconnect_;
    std::size_t dropped_ = 0;
};

} // namespace zort::live
