/*
 * Turns a call into a Lookup by talking to one service over Http. lookup logs in when there is no
 * session, sends the query through ask and sorts the reply into found, not found, failed for this
 * call, or stopped. ask is the one place that makes requests, so logins and lookups share its pace
 * and its count. Once stop has set stopped_, nothing here clears it, and both lookup and logIn
 * answer from it without a request.
 */
#include "callbook/Client.h"

#include <cstdlib>
#include <thread>

namespace zort::callbook {

namespace {

// The service's own words, safe to print: one line, bounded.
std::string Shown(std::string_view text) {
    constexpr std::size_t kMost = 160;
    std::string shown;
    // The cast matters: where char is signed, the bytes of Polish letters would be negative and be
    // taken for control characters.
    for (const char c : text.substr(0, kMost))
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    return shown;
}

} // namespace

std::string ServiceEndpoint(Service service) {
    // A variable set to nothing counts as unset.
    const char* given = std::getenv(service == Service::Qrz ? "ZORT_QRZ_URL" : "ZORT_HAMQTH_URL");
    if (given && *given)
        return given;
    return service == Service::Qrz ? "https://xmldata.qrz.com/xml/current/"
                                   : "https://www.hamqth.com/xml.php";
}

Client::Client(Service service, std::string endpoint, Credentials credentials, Http& http,
               std::chrono::milliseconds interval)
    : service_(service), endpoint_(std::move(endpoint)), credentials_(std::move(credentials)),
      http_(http), interval_(interval) {}

std::string Client::named(std::string_view text) const {
    return std::string(ServiceName(service_)) + ": " + std::string(text);
}

Lookup Client::stop(std::string why) {
    stopped_ = named(why);
    return Lookup{Lookup::Kind::Stopped, {}, *stopped_};
}

// Leaves stopped_ alone, so the next call is still asked.
Lookup Client::failed(std::string why) const {
    return Lookup{Lookup::Kind::Failed, {}, named(why)};
}

// Waits out the interval since the last reply: if that came at 1.0 s, the next request goes no
// sooner than 1.5 s at the default pace. The first request does not wait.
std::variant<Reply, Lookup> Client::ask(const std::string& query, std::string_view call) {
    if (last_) {
        const auto next = *last_ + interval_;
        if (std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    ++requests_;
    HttpResult result = http_.get(endpoint_ + query);
    // Taken after the reply, so a slow server still gets the whole pause; failed requests count
    // too.
    last_ = std::chrono::steady_clock::now();
    if (auto* failure = std::get_if<HttpFailure>(&result)) {
        // An overlong answer says something about this call only, while the other failures concern
        // the server.
        if (failure->kind == HttpFailure::Kind::TooLarge)
            return failed(failure->why);
        return stop(failure->why);
    }
    const HttpReply& reply = std::get<HttpReply>(result);
    // The server asks for a pause, so the client stops; another status, such as 404 or 500, fails
    // just the one request.
    if (reply.status == 429 || reply.status == 503)
        return stop("serwer prosi o przerwę (HTTP " + std::to_string(reply.status) +
                    "); spróbuj później");
    if (reply.status != 200)
        return failed("odpowiedź HTTP " + std::to_string(reply.status));
    return ReadReply(service_, reply.body, call);
}

// Returns nothing once session_ is set. Every other outcome stops the client, even one that ask
// calls a failure of one request, because no call can be looked up without a session.
std::optional<Lookup> Client::login() {
    auto asked = ask(LoginQuery(service_, credentials_.user, credentials_.password), {});
    if (auto* lookup = std::get_if<Lookup>(&asked))
        return lookup->kind == Lookup::Kind::Stopped ? *lookup : stop(lookup->why);
    const Reply& reply = std::get<Reply>(asked);
    switch (reply.kind) {
    case Reply::Kind::Session:
        session_ = reply.session;
        return std::nullopt;
    case Reply::Kind::BadLogin:
    case Reply::Kind::Expired:
    case Reply::Kind::NotFound:
        return stop("nazwa użytkownika albo hasło odrzucone; zapisz je znowu: zort-cli callbook "
                    "login " +
                    std::string(ServiceKey(service_)));
    case Reply::Kind::NoSubscription:
        return stop("konto nie ma abonamentu, który daje adresy");
    case Reply::Kind::TooMany:
        return stop("za dużo zapytań (" + Shown(reply.message) + "); spróbuj później");
    case Reply::Kind::Refused:
        return stop("logowanie odrzucone: " + Shown(reply.message));
    case Reply::Kind::Found:
    case Reply::Kind::Garbage:
        break;
    }
    return stop("odpowiedź logowania to nie XML usługi");
}

// Does not look at session_: unless the client has stopped, each use sends a login.
std::optional<std::string> Client::logIn() {
    if (stopped_)
        return stopped_;
    if (auto refused = login())
        return refused->why;
    return std::nullopt;
}

Lookup Client::lookup(const std::string& call) {
    if (stopped_)
        return Lookup{Lookup::Kind::Stopped, {}, *stopped_};
    // Allows one new login per call. With an old session the longest run is query, login, query; a
    // second expiry then stops the client instead of looping.
    bool renewed = false;
    for (;;) {
        if (session_.empty()) {
            if (auto refused = login())
                return *refused;
        }
        auto asked = ask(LookupQuery(service_, session_, call), call);
        if (auto* lookup = std::get_if<Lookup>(&asked))
            return *lookup;
        Reply& reply = std::get<Reply>(asked);
        switch (reply.kind) {
        case Reply::Kind::Found:
            return Lookup{Lookup::Kind::Found, std::move(reply.answer), {}};
        case Reply::Kind::NotFound: {
            Lookup lookup{Lookup::Kind::NotFound, {}, {}};
            // The reply's own answer is not used here, so the service and call are filled in to
            // say whose answer this is.
            lookup.answer.service = service_;
            lookup.answer.call = call;
            return lookup;
        }
        case Reply::Kind::Expired:
            // An empty session_ is what makes the next turn of the loop log in.
            session_.clear();
            if (renewed)
                return stop("sesja wygasła zaraz po zalogowaniu");
            renewed = true;
            continue;
        case Reply::Kind::BadLogin:
            return stop("nazwa użytkownika albo hasło odrzucone");
        case Reply::Kind::NoSubscription:
            return stop("konto nie ma abonamentu, który daje adresy");
        case Reply::Kind::TooMany:
            return stop("za dużo zapytań (" + Shown(reply.message) + "); spróbuj później");
        // Unlike a refused login, this fails the one call and keeps the session.
        case Reply::Kind::Refused:
            return failed("odmowa: " + Shown(reply.message));
        case Reply::Kind::Session:
        case Reply::Kind::Garbage:
            break;
        }
        return failed("odpowiedź to nie XML usługi");
    }
}

} // namespace zort::callbook
