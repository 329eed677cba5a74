/*
 * Reads callbook credentials from the environment and finds which service has an account in the
 * keyring.
 */
#include "callbook/Credentials.h"

#include <cstdlib>

namespace zort::callbook {

std::optional<Credentials> CredentialsFromEnvironment() {
    const char* user = std::getenv("ZORT_CALLBOOK_USER");
    const char* password = std::getenv("ZORT_CALLBOOK_PASSWORD");
    if (!user || !password || !*user || !*password)
        return std::nullopt;
    return Credentials{user, password};
}

std::optional<Service> KeptService() {
    for (const Service service : {Service::HamQth, Service::Qrz}) {
        const KeyringAnswer kept = LoadCredentials(service);
        // A keyring failure leaves the pointer null, so it reads like an empty entry and the next
        // service is tried.
        if (const auto* credentials = std::get_if<std::optional<Credentials>>(&kept);
            credentials && credentials->has_value())
            return service;
    }
    return std::nullopt;
}

} // namespace zort::callbook
