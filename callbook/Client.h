#pragma once

#include "callbook/Answer.h"
#include "callbook/Credentials.h"
#include "callbook/Http.h"
#include "callbook/Protocol.h"

#include <chrono>
#include <optional>
#include <string>

// A session with one service: logged in at the first call, asked one call
// at a time no faster than the pace set, logged in again once when the
// session expires. A refused login, too many requests, a missing
// subscription or a server that cannot be reached stops the client for
// good, so that an account is never locked by retrying and a silent
// server costs one timeout, not one per call.
namespace zort::callbook {

// The service's endpoint: ZORT_HAMQTH_URL or ZORT_QRZ_URL, else its own.
std::string ServiceEndpoint(Service service);

// Neither service publishes a rate; one request at a time, at most two a
// second, is what they are asked.
inline constexpr std::chrono::milliseconds kPoliteInterval{500};

struct Lookup {
    enum class Kind {
        Found,    // `answer`
        NotFound, // `answer`, not found: the service does not know the call
        Failed,   // this call only: `why`
        Stopped,  // the service cannot be used any more: `why`
    };
    Kind kind = Kind::Failed;
    Answer answer;
    std::string why;     // Polish, one line, naming the service
    bool cached = false; // the answer came from the cache (set by a batch)
};

class Client {
  public:
    // The endpoint must be one RefusedEndpoint() accepts; the HTTP client
    // must outlive this one.
    Client(Service service, std::string endpoint, Credentials credentials, Http& http,
           std::chrono::milliseconds interval = kPoliteInterval);

    Lookup lookup(const std::string& call);
    // Opens the session now: why it could not be, or nothing.
    std::optional<std::string> logIn();

    Service service() const { return service_; }
    // Why the client stopped, when it did.
    const std::optional<std::string>& stopped() const { return stopped_; }
    // The requests made, logins among them.
    unsigned requests() const { return requests_; }

  private:
    // The reply to a query, or the lookup that says why there is none.
    std::variant<Reply, Lookup> ask(const std::string& query, std::string_view call);
    std::optional<Lookup> login();
    Lookup stop(std::string why);
    Lookup failed(std::string why) const;
    std::string named(std::string_view text) const;

    Service service_;
    std::string endpoint_;
    Credentials credentials_;
    Http& http_;
    std::chrono::milliseconds interval_;
    std::optional<std::chrono::steady_clock::time_point> last_;
    std::string session_;
    std::optional<std::string> stopped_;
    unsigned requests_ = 0;
};

} // namespace zort::callbook
