#include "callbook/Cache.h"

#include "support/FileBytes.h"
#include "support/OutputFile.h"
#include "support/Paths.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <system_error>

namespace zort::callbook {

namespace {

using Json = nlohmann::json;

std::optional<std::chrono::sys_days> DayOf(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year(y),
                                          std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    if (!day.ok())
        return std::nullopt;
    return std::chrono::sys_days(day);
}

Json JsonOf(const Answer& a) {
    Json entry = {
        {"service", ServiceKey(a.service)}, {"call", a.call}, {"date", a.date}, {"found", a.found}};
    if (a.found)
        entry.update({{"name", a.name},
                      {"street", a.street},
                      {"town", a.town},
                      {"code", a.code},
                      {"country", a.country},
                      {"locator", a.locator}});
    return entry;
}

std::optional<Answer> AnswerOf(const Json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto found = entry.find(key);
        if (found == entry.end())
            return std::string();
        if (!found->is_string())
            return std::nullopt;
        return found->get<std::string>();
    };
    Answer a;
    const auto service = text("service");
    const auto found = entry.find("found");
    if (!service || !ServiceOfKey(*service) || found == entry.end() || !found->is_boolean())
        return std::nullopt;
    a.service = *ServiceOfKey(*service);
    a.found = found->get<bool>();
    for (auto [key, field] : {std::pair{"call", &a.call},
                              {"date", &a.date},
                              {"name", &a.name},
                              {"street", &a.street},
                              {"town", &a.town},
                              {"code", &a.code},
                              {"country", &a.country},
                              {"locator", &a.locator}}) {
        auto value = text(key);
        if (!value)
            return std::nullopt;
        *field = std::move(*value);
    }
    if (a.call.empty() || !DayOf(a.date))
        return std::nullopt;
    return a;
}

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? PathOf(value) : std::filesystem::path();
}

} // namespace

std::optional<long> DaysBetween(std::string_view from, std::string_view to) {
    const auto a = DayOf(from), b = DayOf(to);
    if (!a || !b)
        return std::nullopt;
    return static_cast<long>((*b - *a).count());
}

std::string Today() {
    const auto day = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

Result<std::filesystem::path> CachePath() {
#ifdef _WIN32
    std::filesystem::path base = FromEnvironment("LOCALAPPDATA");
#else
    std::filesystem::path base = FromEnvironment("XDG_CACHE_HOME");
    if (base.empty() || base.is_relative()) {
        const std::filesystem::path home = FromEnvironment("HOME");
        if (!home.empty())
            base = home / ".cache";
    }
#endif
    if (base.empty() || base.is_relative())
        return Error{ErrorKind::CannotWrite, "system nie wskazuje folderu pamięci podręcznej"};
    return base / "zort" / "callbook.json";
}

Cache Cache::Load(const std::filesystem::path& path, std::string& warning) {
    Cache cache;
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, missing)))
        return cache;
    const auto bytes = ReadRegularFile(path, {kMaxFileBytes, "pamięć odpowiedzi"});
    if (!bytes) {
        warning = bytes.error().message + "; zaczynam od pustej";
        return cache;
    }
    const auto span = bytes->bytes();
    const Json json = Json::parse(span.begin(), span.end(), nullptr, false);
    const auto version = json.is_object() ? json.find("version") : json.end();
    const auto answers = json.is_object() ? json.find("answers") : json.end();
    if (version == json.end() || !version->is_number_integer() || answers == json.end() ||
        !answers->is_array()) {
        warning = TextOf(path) + ": to nie jest pamięć odpowiedzi; zaczynam od pustej";
        return cache;
    }
    if (version->get<long long>() != kVersion) {
        warning = TextOf(path) + ": pamięć odpowiedzi z innej wersji programu; zaczynam od pustej";
        return cache;
    }
    std::size_t skipped = 0;
    for (const Json& entry : *answers) {
        if (auto answer = AnswerOf(entry))
            cache.put(std::move(*answer));
        else
            ++skipped;
    }
    if (skipped > 0)
        warning =
            TextOf(path) + ": pominięto " + std::to_string(skipped) + " uszkodzonych odpowiedzi";
    return cache;
}

const Answer* Cache::find(std::string_view call, std::optional<Service> service,
                          std::string_view today) const {
    const Answer* best = nullptr;
    for (const Service each : {Service::HamQth, Service::Qrz}) {
        if (service && *service != each)
            continue;
        const auto found =
            answers_.find(std::pair{std::string(ServiceKey(each)), std::string(call)});
        if (found == answers_.end())
            continue;
        const auto age = DaysBetween(found->second.date, today);
        if (!age || *age < 0 || *age > kFreshDays)
            continue;
        // A found answer before a not-found one, then the newer.
        if (!best || (found->second.found && !best->found) ||
            (found->second.found == best->found && found->second.date > best->date))
            best = &found->second;
    }
    return best;
}

void Cache::put(Answer answer) {
    auto key = std::pair{std::string(ServiceKey(answer.service)), answer.call};
    answers_.insert_or_assign(std::move(key), std::move(answer));
}

std::size_t Cache::forget(std::string_view call) {
    std::size_t dropped = 0;
    for (const Service each : {Service::HamQth, Service::Qrz})
        dropped += answers_.erase(std::pair{std::string(ServiceKey(each)), std::string(call)});
    return dropped;
}

Result<void> Cache::save(const std::filesystem::path& path) const {
    std::error_code error;
    const std::filesystem::path folder = path.parent_path();
    if (!std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error)
            return Error{ErrorKind::CannotWrite, TextOf(folder) + ": " + error.message()};
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    Json answers = Json::array();
    for (const auto& [key, answer] : answers_)
        answers.push_back(JsonOf(answer));
    const std::string text = Json{{"version", kVersion}, {"answers", std::move(answers)}}.dump(
                                 1, '\t', false, Json::error_handler_t::replace) +
                             "\n";
    return WriteFileReplacing(path,
                              {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                              Readers::OwnerOnly);
}

} // namespace zort::callbook
