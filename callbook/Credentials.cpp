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

} // namespace zort::callbook
