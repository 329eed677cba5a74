/*
 * Decides whether a service address may be used, giving the reason when not.
 */
#include "callbook/Http.h"

namespace zort::callbook {

std::optional<std::string> RefusedEndpoint(std::string_view url) {
    constexpr std::string_view kHttps = "https://", kHttp = "http://";
    // Client::ask appends its query straight to the endpoint, so one with its own ? or # would
    // garble it.
    if (url.find_first_of("?# \t\r\n") != std::string_view::npos)
        return "adres usługi nie może mieć zapytania ani spacji: " + std::string(url);
    if (url.substr(0, kHttps.size()) == kHttps && url.size() > kHttps.size())
        return std::nullopt;
    if (url.substr(0, kHttp.size()) != kHttp)
        return "adres usługi musi zaczynać się od https://: " + std::string(url);
    std::string_view host = url.substr(kHttp.size());
    host = host.substr(0, host.find('/'));
    // An IPv6 address has colons itself, so it ends at the bracket: "[::1]:8080" gives "[::1]".
    if (host.substr(0, 1) == "[")
        host = host.substr(0, host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    const bool loopback = host == "127.0.0.1" || host == "[::1]" || host == "localhost";
    if (!loopback)
        return "bez szyfrowania (http://) tylko do tego komputera (127.0.0.1): " + std::string(url);
    return std::nullopt;
}

} // namespace zort::callbook
