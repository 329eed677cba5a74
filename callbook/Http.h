#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// One GET request at a time, as the callbooks are asked: HTTPS with the
// server's certificate checked against the system's authorities, or plain
// HTTP to this machine alone (a local test server). Bounded in time and
// in the size of the answer. libcurl here, WinHTTP on Windows: each is
// the system's own maintained client, with its certificate store.
namespace zort::callbook {

inline constexpr std::size_t kMaxReplyBytes = 256 * 1024;
inline constexpr std::chrono::seconds kConnectTimeout{10};
inline constexpr std::chrono::seconds kReplyTimeout{20};

struct HttpReply {
    long status = 0;
    std::string body;
};

struct HttpFailure {
    enum class Kind {
        Unreachable, // no connection, no name, or the certificate refused
        TimedOut,    // no answer within the bounds
        TooLarge,    // an answer over kMaxReplyBytes
        Other,
    };
    Kind kind = Kind::Other;
    std::string why; // Polish, one line, never the address with its query
};

using HttpResult = std::variant<HttpReply, HttpFailure>;

class Http {
  public:
    virtual ~Http() = default;
    virtual HttpResult get(const std::string& url) = 0;
};

// The system's client, naming the program in its User-Agent.
std::unique_ptr<Http> SystemHttp(std::string userAgent);

// Why an endpoint may not be used (Polish, one line): neither https:// nor
// http:// to 127.0.0.1, [::1] or localhost, or a query of its own.
std::optional<std::string> RefusedEndpoint(std::string_view url);

} // namespace zort::callbook
