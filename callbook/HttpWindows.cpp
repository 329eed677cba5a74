/*
 * Fetches a URL with one blocking WinHTTP GET and returns either the status and body or a failure
 * with a Polish text. get() splits the URL, then opens session, connection and request in that
 * order, each made from the one before and closed in reverse by Handle. A failed open, send or
 * read goes through FailureOf, while an HTTP status such as 404 or 500 still comes back as a reply
 * for the caller to judge.
 */
#include "callbook/Http.h"

#include "callbook/WindowsText.h"

#include <windows.h>
#include <winhttp.h>

#include <vector>

namespace zort::callbook {

namespace {

struct Handle {
    HINTERNET h = nullptr;
    explicit Handle(HINTERNET handle) : h(handle) {}
    ~Handle() {
        if (h)
            WinHttpCloseHandle(h);
    }
    // A copy would close the same handle twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

HttpFailure FailureOf(DWORD error) {
    switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
        return {HttpFailure::Kind::TimedOut, "serwer nie odpowiada"};
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return {HttpFailure::Kind::Unreachable, "nieznana nazwa serwera"};
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
        return {HttpFailure::Kind::Unreachable, "nie można połączyć się z serwerem"};
    case ERROR_WINHTTP_SECURE_FAILURE:
        return {HttpFailure::Kind::Unreachable, "certyfikat serwera odrzucony albo błąd TLS"};
    // An unlisted code keeps its number in the text, the one clue to what went wrong.
    default:
        return {HttpFailure::Kind::Other, "błąd WinHTTP " + std::to_string(error)};
    }
}

class WindowsHttp final : public Http {
  public:
    explicit WindowsHttp(std::string userAgent) : userAgent_(Wide(userAgent)) {}

    HttpResult get(const std::string& url) override {
        const std::wstring wideUrl = Wide(url);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof(parts);
        // With null pointers and lengths of -1, WinHttpCrackUrl copies nothing: it points into
        // wideUrl, without terminators. So wideUrl must outlive parts, and each piece is built
        // from its pointer and length.
        parts.dwHostNameLength = static_cast<DWORD>(-1);
        parts.dwUrlPathLength = static_cast<DWORD>(-1);
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        if (!WinHttpCrackUrl(wideUrl.c_str(), static_cast<DWORD>(wideUrl.size()), 0, &parts))
            return HttpFailure{HttpFailure::Kind::Other, "niepoprawny adres usługi"};
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
        // The request takes path and query as one string: "/xml.php" and "?id=1" give
        // "/xml.php?id=1".
        path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

        Handle session(WinHttpOpen(userAgent_.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                   WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
        if (!session.h)
            return FailureOf(GetLastError());
        const int connect = static_cast<int>(kConnectTimeout.count() * 1000);
        const int reply = static_cast<int>(kReplyTimeout.count() * 1000);
        // Milliseconds for name lookup, connecting, sending and receiving, in that order; each is
        // a limit of its own, not one for the whole call.
        WinHttpSetTimeouts(session.h, connect, connect, reply, reply);
        Handle connection(WinHttpConnect(session.h, host.c_str(), parts.nPort, 0));
        // The error code is read before the destructors close the open handles, which could change
        // it.
        if (!connection.h)
            return FailureOf(GetLastError());
        Handle request(WinHttpOpenRequest(connection.h, L"GET", path.c_str(), nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                          secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request.h)
            return FailureOf(GetLastError());
        // With redirects off, a 3xx reply comes back as it is, and the query, which may hold a
        // password, is not followed to another address.
        DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(request.h, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects,
                         sizeof(noRedirects));
        if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !WinHttpReceiveResponse(request.h, nullptr))
            return FailureOf(GetLastError());
        DWORD status = 0, size = sizeof(status);
        WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        HttpReply answer;
        answer.status = static_cast<long>(status);
        std::vector<char> buffer(16 * 1024);
        for (;;) {
            DWORD read = 0;
            if (!WinHttpReadData(request.h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                 &read))
                return FailureOf(GetLastError());
            if (read == 0)
                break;
            // Checked before appending, so the body never passes the limit; a body of exactly
            // kMaxReplyBytes is still accepted.
            if (answer.body.size() + read > kMaxReplyBytes)
                return HttpFailure{HttpFailure::Kind::TooLarge, "odpowiedź dłuższa niż 256 KiB"};
            answer.body.append(buffer.data(), read);
        }
        return answer;
    }

  private:
    std::wstring userAgent_;
};

} // namespace

std::unique_ptr<Http> SystemHttp(std::string userAgent) {
    return std::make_unique<WindowsHttp>(std::move(userAgent));
}

} // namespace zort::callbook
