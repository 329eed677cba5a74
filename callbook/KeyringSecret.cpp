#include "callbook/Credentials.h"

#include <libsecret/secret.h>

#include <string>

namespace zort::callbook {

namespace {

// One item per service, found by its "service" attribute; the secret holds
// the user's name and password, a line each, so that both come back from
// one lookup. The name is also an attribute, for the keyring's own viewer.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"pl.zort.Callbook",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

KeyringFailure FailureOf(GError* error) {
    std::string why = "schowek haseł systemu (Secret Service) nie odpowiada";
    if (error) {
        why += ": ";
        why += error->message;
        g_error_free(error);
    }
    return {why};
}

} // namespace

KeyringAnswer LoadCredentials(Service service) {
    GError* error = nullptr;
    const std::string key(ServiceKey(service));
    gchar* secret =
        secret_password_lookup_sync(Schema(), nullptr, &error, "service", key.c_str(), nullptr);
    if (error)
        return FailureOf(error);
    if (!secret)
        return std::optional<Credentials>();
    const std::string kept(secret);
    secret_password_free(secret);
    const auto split = kept.find('\n');
    if (split == std::string::npos)
        return std::optional<Credentials>();
    return std::optional<Credentials>(Credentials{kept.substr(0, split), kept.substr(split + 1)});
}

std::optional<KeyringFailure> StoreCredentials(Service service, const Credentials& credentials) {
    if (auto removed = RemoveCredentials(service); std::holds_alternative<KeyringFailure>(removed))
        return std::get<KeyringFailure>(removed);
    GError* error = nullptr;
    const std::string key(ServiceKey(service));
    const std::string label =
        "ZORT: " + std::string(ServiceName(service)) + " (" + credentials.user + ")";
    const std::string secret = credentials.user + "\n" + credentials.password;
    secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                               nullptr, &error, "service", key.c_str(), "user",
                               credentials.user.c_str(), nullptr);
    if (error)
        return FailureOf(error);
    return std::nullopt;
}

std::variant<bool, KeyringFailure> RemoveCredentials(Service service) {
    GError* error = nullptr;
    const std::string key(ServiceKey(service));
    const gboolean removed =
        secret_password_clear_sync(Schema(), nullptr, &error, "service", key.c_str(), nullptr);
    if (error)
        return FailureOf(error);
    return removed != FALSE;
}

} // namespace zort::callbook
