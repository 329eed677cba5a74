#include "callbook/Http.h"

#include <curl/curl.h>

namespace zort::callbook {

namespace {

struct Received {
    std::string body;
    bool tooLarge = false;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& received = *static_cast<Received*>(user);
    const std::size_t bytes = size * count;
    if (received.body.size() + bytes > kMaxReplyBytes) {
        received.tooLarge = true;
        return 0; // curl stops with CURLE_WRITE_ERROR
    }
    received.body.append(data, bytes);
    return bytes;
}

class CurlHttp final : public Http {
  public:
    explicit CurlHttp(std::string userAgent) : userAgent_(std::move(userAgent)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        curl_ = curl_easy_init();
    }
    ~CurlHttp() override {
        if (curl_)
            curl_easy_cleanup(curl_);
        curl_global_cleanup();
    }
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpResult get(const std::string& url) override {
        if (!curl_)
            return HttpFailure{HttpFailure::Kind::Other, "biblioteka libcurl nie działa"};
        Received received;
        curl_easy_reset(curl_);
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_USERAGENT, userAgent_.c_str());
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectTimeout.count()));
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, static_cast<long>(kReplyTimeout.count()));
        curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Receive);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &received);
        const CURLcode code = curl_easy_perform(curl_);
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
            return HttpFailure{HttpFailure::Kind::Other, curl_easy_strerror(code)};
        }
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        return HttpReply{status, std::move(received.body)};
    }

  private:
    std::string userAgent_;
    CURL* curl_ = nullptr;
};

} // namespace

std::unique_ptr<Http> SystemHttp(std::string userAgent) {
    return std::make_unique<CurlHttp>(std::move(userAgent));
}

} // namespace zort::callbook
