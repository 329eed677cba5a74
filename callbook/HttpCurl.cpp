/*
 * Makes GET requests through a libcurl opened while the program runs, so the program also starts
 * where the library is missing. LoadCurl fetches the functions once for the whole process, and
 * each CurlHttp holds its own handle on top of them. get sets up the handle afresh, lets Receive
 * gather the body within the limit, and turns curl's code into an HttpReply or an HttpFailure.
 * Problems found while the object is made are reported by get.
 */
#include "callbook/Http.h"

#include "support/SharedLibrary.h"

#include <curl/curl.h>

namespace zort::callbook {

namespace {

// libcurl's functions, from the library opened at the first request.
struct Curl {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_global_cleanup) globalCleanup;
    decltype(&curl_easy_init) init;
    decltype(&curl_easy_cleanup) cleanup;
    decltype(&curl_easy_reset) reset;
    decltype(&curl_easy_setopt) setopt;
    decltype(&curl_easy_perform) perform;
    decltype(&curl_easy_getinfo) getinfo;
    decltype(&curl_easy_strerror) strerror;
};

const Curl* LoadCurl(std::string& why) {
    // Static like `curl`, so that later callers, for whom the lambda no longer runs, still get the
    // reason.
    static std::string failure;
    static const std::optional<Curl> curl = []() -> std::optional<Curl> {
        const auto library = SharedLibrary::Open("libcurl.so.4", failure);
        if (!library)
            return std::nullopt;
        Curl loaded{
            library->function<CURLcode(long)>("curl_global_init"),
            library->function<void()>("curl_global_cleanup"),
            library->function<CURL*()>("curl_easy_init"),
            library->function<void(CURL*)>("curl_easy_cleanup"),
            library->function<void(CURL*)>("curl_easy_reset"),
            library->function<CURLcode(CURL*, CURLoption, ...)>("curl_easy_setopt"),
            library->function<CURLcode(CURL*)>("curl_easy_perform"),
            library->function<CURLcode(CURL*, CURLINFO, ...)>("curl_easy_getinfo"),
            library->function<const char*(CURLcode)>("curl_easy_strerror"),
        };
        // All or none: code that holds a Curl calls its functions without checking them.
        if (!loaded.globalInit || !loaded.globalCleanup || !loaded.init || !loaded.cleanup ||
            !loaded.reset || !loaded.setopt || !loaded.perform || !loaded.getinfo ||
            !loaded.strerror) {
            failure = "libcurl.so.4: brak funkcji curl_easy_*";
            return std::nullopt;
        }
        return loaded;
    }();
    why = failure;
    // Points into the static object, so it may be kept; null means `why` tells the reason.
    return curl ? &*curl : nullptr;
}

struct Received {
    std::string body;
    bool tooLarge = false;
};

// Called by curl for each block of the body, with the Received given as CURLOPT_WRITEDATA. The
// limit is tested before appending: with 250000 bytes held, a block of 16384 would make 266384,
// over the 262144 allowed, and is dropped.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& received = *static_cast<Received*>(user);
    const std::size_t bytes = size * count;
    if (received.body.size() + bytes > kMaxReplyBytes) {
        // Tells this stop from other write errors, which carry the same curl code.
        received.tooLarge = true;
        return 0; // curl stops with CURLE_WRITE_ERROR
    }
    received.body.append(data, bytes);
    return bytes;
}

class CurlHttp final : public Http {
  public:
    // why_ must be declared before api_: members are built in that order, and LoadCurl writes into
    // why_.
    explicit CurlHttp(std::string userAgent)
        : userAgent_(std::move(userAgent)), api_(LoadCurl(why_)) {
        if (!api_)
            return;
        // Paired with globalCleanup in the destructor, which runs only when the library was
        // loaded.
        api_->globalInit(CURL_GLOBAL_DEFAULT);
        curl_ = api_->init();
    }
    ~CurlHttp() override {
        if (!api_)
            return;
        // The handle goes before the global cleanup, as it must not outlive it.
        if (curl_)
            api_->cleanup(curl_);
        api_->globalCleanup();
    }
    // A copy would clean up the same handle twice.
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpResult get(const std::string& url) override {
        if (!api_)
            return HttpFailure{HttpFailure::Kind::Unreachable,
                               "brak biblioteki libcurl (pakiet libcurl4): " + why_};
        if (!curl_)
            return HttpFailure{HttpFailure::Kind::Other, "biblioteka libcurl nie działa"};
        Received received;
        // Clears the options of the last request, among them the pointer to its Received, but
        // keeps open connections for reuse.
        api_->reset(curl_);
        api_->setopt(curl_, CURLOPT_URL, url.c_str());
        api_->setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect comes back as its 3xx status, which Client::ask treats as a failure of that
        // request.
        api_->setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for its timeouts, which would disturb a program with
        // several threads.
        api_->setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        api_->setopt(curl_, CURLOPT_USERAGENT, userAgent_.c_str());
        // setopt takes variable arguments, so nothing converts the number; it has to be a long
        // already.
        api_->setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectTimeout.count()));
        api_->setopt(curl_, CURLOPT_TIMEOUT, static_cast<long>(kReplyTimeout.count()));
        // Refuses early when the server announces the size; Receive catches answers that grow past
        // it unannounced.
        api_->setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
        api_->setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 asks that the certificate name the host in the address, not just that it be valid.
        api_->setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
        api_->setopt(curl_, CURLOPT_WRITEFUNCTION, Receive);
        api_->setopt(curl_, CURLOPT_WRITEDATA, &received);
        const CURLcode code = api_->perform(curl_);
        // Comes before the switch, where the write error caused by Receive would fall to the
        // default and lose its meaning.
        if (received.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return HttpFailure{HttpFailure::Kind::TooLarge, "odpowiedź dłuższa niż 256 KiB"};
        switch (code) {
        case CURLE_OK:
            break;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure{HttpFailure::Kind::TimedOut, "serwer nie odpowiada"};
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure{HttpFailure::Kind::Unreachable, "nieznana nazwa serwera"};
        case CURLE_COULDNT_CONNECT:
            return HttpFailure{HttpFailure::Kind::Unreachable, "nie można połączyć się z serwerem"};
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR:
            return HttpFailure{HttpFailure::Kind::Unreachable,
                               "certyfikat serwera odrzucony albo błąd TLS"};
        default:
            return HttpFailure{HttpFailure::Kind::Other, api_->strerror(code)};
        }
        // Any HTTP status, 404 as well as 200, is a reply here; Client::ask judges it.
        long status = 0;
        api_->getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        return HttpReply{status, std::move(received.body)};
    }

  private:
    std::string userAgent_;
    std::string why_;
    // Null when the library could not be loaded; get and the destructor test it first.
    const Curl* api_;
    CURL* curl_ = nullptr;
};

} // namespace

// Gives an object even when libcurl is missing; its get then returns the failure.
std::unique_ptr<Http> SystemHttp(std::string userAgent) {
    return std::make_unique<CurlHttp>(std::move(userAgent));
}

} // namespace zort::callbook
