/*
 * Runs a cluster connection as a state machine advanced by step: Waiting leads to Connecting, then
 * Connected, and a loss leads back to Waiting with a new retry time. While connected, the bytes
 * read in a turn pass through the session, which strips telnet talk, cuts lines and hands back
 * spots, a drop count and a reply to send. Each connection gets a fresh session, so login and
 * telnet state do not carry over. A refused login leads to Stopped, which step never leaves.
 */
#include "live/ClusterClient.h"

#include "support/Ascii.h"

#include <array>

namespace zort::live {
namespace {

using namespace std::chrono_literals;

// Telnet's commands (RFC 854): servers send a few option talks first.
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;
// A longer line is no cluster's: dropped, and counted.
constexpr std::size_t kLongestLine = 2048;
// A refusal is told in one line, cut to this length.
constexpr std::size_t kLongestSaid = 160;
// How long a connection may take to be made, and how long to wait for a
// prompt before the call is sent unasked.
constexpr auto kConnectWait = 10s;
constexpr auto kPromptWait = 5s;
// A connection that lasted this long held, whatever it carried.
constexpr auto kHeld = 60s;
// Read at most this much a turn, so that WSJT-X waits for no flood.
constexpr std::size_t kMostReadPerTurn = 64 * 1024;

// What servers print before they close a login they refuse.
constexpr std::array<std::string_view, 10> kRefusals = {
    "invalid",    "not valid",  "not allowed",    "refused",      "denied",
    "locked out", "not a call", "not registered", "unknown user", "sorry"};
// What they ask the call with: "login:", "Please enter your call:",
// "Please enter your callsign:".
constexpr std::array<std::string_view, 4> kCallPrompts = {
    "login:", "call:", "callsign:", "call sign:"};

std::string Folded(std::string_view text) {
    return ascii::Lower(ascii::Trimmed(text));
}

} // namespace

ClusterSession::Heard ClusterSession::take(std::string_view bytes) {
    Heard heard;
    for (const char c : bytes)
        byte(c, heard);
    // A prompt ends without a line end.
    if (!partial_.empty() && !overlong_)
        prompt(partial_, heard);
    return heard;
}

// The telnet state outlives the call, so a command split over two reads is still skipped whole:
// 255 251 1 goes Command, Option, Text and adds nothing to the line.
void ClusterSession::byte(char c, Heard& heard) {
    const auto u = static_cast<unsigned char>(c);
    switch (telnet_) {
    case Telnet::Command:
        telnet_ = u == kSb ? Telnet::Sub : u >= kWill && u <= kDont ? Telnet::Option : Telnet::Text;
        if (u == kIac) // IAC IAC is the byte 255 itself
            break;
        return;
    case Telnet::Option:
        telnet_ = Telnet::Text;
        return;
    case Telnet::Sub:
        if (u == kIac)
            telnet_ = Telnet::SubCommand;
        return;
    case Telnet::SubCommand:
        // Only 255 240 ends a subnegotiation; after 255 and any other byte the skipping goes on.
        telnet_ = u == kSe ? Telnet::Text : Telnet::Sub;
        return;
    case Telnet::Text:
        if (u == kIac) {
            telnet_ = Telnet::Command;
            return;
        }
        break;
    }
    if (c == '\n') {
        if (overlong_)
            ++heard.dropped;
        else
            line(partial_, heard);
        partial_.clear();
        overlong_ = false;
        return;
    }
    if (overlong_)
        return;
    // A line of 2048 bytes before its '\n' is kept; one byte more empties the buffer, and the rest
    // is skipped until the line end counts it as dropped.
    if (partial_.size() >= kLongestLine) {
        overlong_ = true;
        partial_.clear();
        return;
    }
    partial_.push_back(c);
}

void ClusterSession::line(std::string_view text, Heard& heard) {
    if (auto spot = ReadSpot(text)) {
        spotSeen_ = true;
        heard.spots.push_back(std::move(*spot));
        return;
    }
    const std::string folded = Folded(text);
    // A spot line that ReadSpot could not read stops here, so its comment is not searched for
    // refusal words or a prompt.
    if (folded.starts_with("dx de ") || folded.starts_with("cc11^")) {
        ++heard.dropped;
        return;
    }
    // Refusal words count only between sending the call and the first spot, and the first such
    // line is the one kept.
    if (loggedIn_ && !spotSeen_ && !refusingLine_) {
        for (const std::string_view word : kRefusals) {
            if (folded.find(word) != std::string::npos) {
                std::string said;
                for (const char c : ascii::Trimmed(text))
                    said.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
                refusingLine_ = said.substr(0, kLongestSaid);
                break;
            }
        }
    }
    prompt(text, heard);
}

void ClusterSession::prompt(std::string_view text, Heard& heard) {
    const std::string folded = Folded(text);
    // Tested before loggedIn_, since a password may be asked for after the call was sent.
    if (folded.ends_with("password:")) {
        passwordAsked_ = true;
        return;
    }
    if (loggedIn_)
        return;
    for (const std::string_view asked : kCallPrompts) {
        if (folded.ends_with(asked)) {
            heard.reply = unprompted();
            // The answered prompt has no line end; left in the buffer, it would be glued to the
            // front of the next line and hide a spot there.
            partial_.clear();
            return;
        }
    }
}

std::string ClusterSession::unprompted() {
    if (loggedIn_)
        return {};
    loggedIn_ = true;
    return call_ + "\r\n";
}

std::optional<std::string> ClusterSession::refusal() const {
    if (passwordAsked_)
        return std::string("serwer pyta o hasło, którego listen nie podaje");
    if (refusingLine_)
        return "„" + *refusingLine_ + "”";
    return std::nullopt;
}

ClusterClient::ClusterClient(std::string host, std::uint16_t port, std::string call)
    : host_(std::move(host)), port_(port), call_(std::move(call)) {}

std::optional<SocketWait> ClusterClient::wait() const {
    if (!socket_)
        return std::nullopt;
    return SocketWait{socket_->handle(), state_ == State::Connecting || !unsent_.empty()};
}

ClusterClient::Turn ClusterClient::step(Clock::time_point now, bool ready) {
    Turn turn;
    switch (state_) {
    case State::Stopped:
        break;
    case State::Waiting:
        // retryAt_ starts at the clock's zero, so the first step connects without a delay.
        if (now >= retryAt_)
            connect(now, turn);
        break;
    case State::Connecting:
        if (ready) {
            if (const auto failure = socket_->connectFailure()) {
                lost(now, *failure, turn);
                break;
            }
            state_ = State::Connected;
            session_.emplace(call_);
            since_ = now;
            turn.said.push_back("klaster " + where() + ": połączony");
        } else if (now - since_ >= kConnectWait) {
            lost(now, "nie odpowiada", turn);
        }
        break;
    case State::Connected:
        // Reads whatever `ready` says, so the prompt and held times are checked even when the
        // server is silent.
        read(now, turn);
        break;
    }
    return turn;
}

void ClusterClient::connect(Clock::time_point now, Turn& turn) {
    reconnect_.attempted(now);
    auto socket = TcpSocket::StartConnect(host_, port_);
    if (!socket) {
        lost(now, socket.error().message, turn);
        return;
    }
    socket_.emplace(std::move(*socket));
    state_ = State::Connecting;
    since_ = now;
}

void ClusterClient::read(Clock::time_point now, Turn& turn) {
    std::string bytes;
    bool closed = false;
    while (bytes.size() < kMostReadPerTurn) {
        const auto got = socket_->receive(bytes, kMostReadPerTurn - bytes.size());
        // Bytes that came before the close are still parsed below, so a refusal printed just
        // before hanging up is seen.
        if (got == TcpSocket::Received::Closed)
            closed = true;
        if (got != TcpSocket::Received::Data)
            break;
    }
    ClusterSession::Heard heard = session_->take(bytes);
    dropped_ += heard.dropped;
    if (!heard.spots.empty() || now - since_ >= kHeld)
        reconnect_.held();
    turn.spots = std::move(heard.spots);
    unsent_ += heard.reply;
    // Runs after take, so a prompt answered in this turn has already set loggedIn and the call is
    // not sent twice.
    if (!session_->loggedIn() && now - since_ >= kPromptWait)
        unsent_ += session_->unprompted();
    if (!socket_->send(unsent_))
        closed = true;
    // A password request ends things at once, but a refusing line counts only once the connection
    // closes, since a greeting may hold "sorry" too. Either way refusal() has a value to
    // dereference.
    if (session_->passwordAsked() || (closed && session_->refusal())) {
        turn.said.push_back("klaster " + where() + ": serwer nie przyjął logowania jako " + call_ +
                            ": " + *session_->refusal() + "; nie łączę się ponownie");
        socket_.reset();
        session_.reset();
        state_ = State::Stopped;
        return;
    }
    if (closed)
        lost(now, "rozłączony", turn);
}

void ClusterClient::lost(Clock::time_point now, const std::string& why, Turn& turn) {
    socket_.reset();
    session_.reset();
    // Text left from the old connection must not go out on the next one ahead of its login.
    unsent_.clear();
    state_ = State::Waiting;
    retryAt_ = reconnect_.next(now);
    // Rounded up, so a wait of 1.2 s is told as 2 s and never as less than it is.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(retryAt_ - now).count();
    turn.said.push_back("klaster " + where() + ": " + why + "; ponowię za " +
                        std::to_string(seconds) + " s");
}

} // namespace zort::live
