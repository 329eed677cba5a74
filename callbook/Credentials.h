#pragma once

#include "callbook/Answer.h"

#include <optional>
#include <string>
#include <variant>

// The name and password of a callbook account, kept in the system's
// keyring (the Secret Service on Linux, the Credential Manager on
// Windows), never in a file of ours, and never shown.
namespace zort::callbook {

struct Credentials {
    std::string user, password;
};

// Scripts give them in ZORT_CALLBOOK_USER and ZORT_CALLBOOK_PASSWORD;
// nothing unless both are set and not empty.
std::optional<Credentials> CredentialsFromEnvironment();

// What the keyring said: the credentials kept for the service, nothing
// when none are, or why it could not be asked (Polish, one line).
struct KeyringFailure {
    std::string why;
};
using KeyringAnswer = std::variant<std::optional<Credentials>, KeyringFailure>;

KeyringAnswer LoadCredentials(Service service);
// The service whose account the keyring keeps, HamQTH first; nothing when
// it keeps none or cannot be asked.
std::optional<Service> KeptService();
// Keeps them in the place of any kept before; the failure's reason when not.
std::optional<KeyringFailure> StoreCredentials(Service service, const Credentials& credentials);
// Removes them; true when there were any.
std::variant<bool, KeyringFailure> RemoveCredentials(Service service);

} // namespace zort::callbook
