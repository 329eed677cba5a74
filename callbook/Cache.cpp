/*
 * Holds answers in one map per service and moves them to and from a JSON file. Loading streams the
 * file through CacheReader, which gathers the values of one answer, has AnswerOf check them and
 * hands the result to put. Saving goes the other way: it sorts the answers and writes each with
 * JsonOf. Answers are stored by position, so kFields, JsonOf and AnswerOf must keep the same
 * order. Dates stay text throughout and are turned into days only to be checked or to measure an
 * age.
 */
#include "callbook/Cache.h"

#include "support/FileBytes.h"
#include "support/OutputFile.h"
#include "support/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <tuple>

namespace zort::callbook {

namespace {

using Json = nlohmann::json;

// Takes exactly ten characters, zero-padded: "2024-3-5" is refused by its length, "2024-02-30" by
// the calendar check below.
std::optional<std::chrono::sys_days> DayOf(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Gives -1 when a character is no digit; digits alone never make a negative number, so the
    // sign is enough to tell.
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
    // Building the date checks nothing: 2023-02-29 is held as it is, and only ok() tells that
    // there is no such day.
    const std::chrono::year_month_day day{std::chrono::year(y),
                                          std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    if (!day.ok())
        return std::nullopt;
    return std::chrono::sys_days(day);
}

// Each answer is an array of its fields in this order (objects would
// repeat every name in every answer, and cost as much again to read).
constexpr std::array<std::string_view, 10> kFields = {
    "service", "call", "date", "found", "name", "street", "town", "code", "country", "locator"};

// The place of the service in answers_. The file keeps the service's key instead, so this number
// never leaves memory.
std::size_t IndexOf(Service service) {
    return service == Service::Qrz ? 1 : 0;
}

Json JsonOf(const Answer& a) {
    return Json::array({ServiceKey(a.service), a.call, a.date, a.found, a.name, a.street, a.town,
                        a.code, a.country, a.locator});
}

// Moves the strings out of `entry`, so the caller must not read it afterwards.
std::optional<Answer> AnswerOf(Json& entry) {
    // Field 3 is `found`, the one boolean. All types are checked before anything is read, since
    // get_ref throws on a value of another type.
    if (!entry.is_array() || entry.size() != kFields.size() || !entry[3].is_boolean())
        return std::nullopt;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (i != 3 && !entry[i].is_string())
            return std::nullopt;
    const auto service = ServiceOfKey(entry[0].get_ref<const std::string&>());
    if (!service)
        return std::nullopt;
    Answer a;
    a.service = *service;
    a.found = entry[3].get<bool>();
    // By position, as in kFields; the null places are the service and `found`, which are read
    // above.
    std::string* fields[] = {nullptr,   &a.call, &a.date, nullptr,    &a.name,
                             &a.street, &a.town, &a.code, &a.country, &a.locator};
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (fields[i])
            *fields[i] = std::move(entry[i].get_ref<std::string&>());
    // The call is the key in the cache, and an answer without a valid date could never count as
    // fresh.
    if (a.call.empty() || !DayOf(a.date))
        return std::nullopt;
    return a;
}

// Reads the file as it goes, each answer into the cache as soon as its
// array ends, so that no tree of the whole file is built: {"version": N,
// "answers": [[...], ...]}, other keys ignored.
class CacheReader final : public nlohmann::json_sax<Json> {
  public:
    explicit CacheReader(Cache& into) : cache_(into) {}

    // Empty until a whole number stands under the top-level "version"; Load takes an empty one as
    // a sign that the file is not a cache.
    std::optional<long long> version;
    bool sawAnswers = false;
    std::size_t skipped = 0;

    bool null() override { return value(Json()); }
    bool boolean(bool b) override { return value(b); }
    bool number_integer(number_integer_t n) override {
        if (depth_ == 1 && topKey_ == "version")
            version = n;
        return value(n);
    }
    // The parser reports whole numbers without a minus here, so the version that save writes
    // arrives by this way.
    bool number_unsigned(number_unsigned_t n) override {
        if (depth_ == 1 && topKey_ == "version")
            version = static_cast<long long>(n);
        return value(n);
    }
    bool number_float(number_float_t f, const string_t&) override { return value(f); }
    bool string(string_t& s) override { return value(std::move(s)); }
    bool binary(binary_t&) override { return value(Json()); }
    // Keys deeper down are ignored, so a "version" inside a nested object does not pass for the
    // file's own.
    bool key(string_t& name) override {
        if (depth_ == 1)
            topKey_ = name;
        return true;
    }
    bool start_object(std::size_t) override {
        if (depth_ == 0)
            object_ = true;
        return enter();
    }
    bool end_object() override {
        if (depth_ == kAnswerDepth && inAnswers_)
            entryBroken_ = true;
        return leave();
    }
    bool start_array(std::size_t) override {
        // depth_ still counts the containers around this array: 1 for the list of answers, 2 for
        // an answer, 3 or more for an array nested in an answer, which spoils that answer.
        if (depth_ == 1 && object_ && topKey_ == "answers") {
            inAnswers_ = sawAnswers = true;
        } else if (depth_ == 2 && inAnswers_) {
            entry_.clear();
            entryBroken_ = false;
        } else if (depth_ >= kAnswerDepth && inAnswers_) {
            entryBroken_ = true;
        }
        return enter();
    }
    bool end_array() override {
        // depth_ drops only in leave(), so here it still counts the array being closed: object 1,
        // list 2, answer 3.
        if (depth_ == kAnswerDepth && inAnswers_) {
            std::optional<Answer> answer;
            if (!entryBroken_) {
                Json entry(std::move(entry_));
                answer = AnswerOf(entry);
            }
            if (answer)
                cache_.put(std::move(*answer));
            else
                ++skipped;
            // The move above leaves the array in an unspecified state, so it is emptied for the
            // next answer.
            entry_ = {};
        } else if (depth_ == 2 && inAnswers_) {
            // The list itself ends here; arrays under later keys are not answers.
            inAnswers_ = false;
        }
        return leave();
    }
    // Makes sax_parse return false; Load then drops the answers already put in the cache.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    static constexpr int kAnswerDepth = 3; // the file's object, the answers, an answer
    static constexpr int kMaxDepth = 16;
    // False ends the parse, so a file nested 17 deep is refused as a whole.
    bool enter() { return ++depth_ <= kMaxDepth; }
    bool leave() {
        --depth_;
        return true;
    }
    // Keeps a value only as a field of an answer; those under other keys, such as "fields", are
    // dropped.
    bool value(Json v) {
        if (depth_ == kAnswerDepth && inAnswers_)
            entry_.push_back(std::move(v));
        else if (depth_ == 2 && inAnswers_)
            ++skipped; // an answer that is no array
        return true;
    }

    Cache& cache_;
    int depth_ = 0;
    bool object_ = false, inAnswers_ = false, entryBroken_ = false;
    std::string topKey_;
    Json::array_t entry_;
};

// An unset and an empty variable both give an empty path.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? PathOf(value) : std::filesystem::path();
}

} // namespace

// Negative when `to` is the earlier day; 2024-02-28 to 2024-03-01 gives 2, as the leap day counts.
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
    // The zero padding is needed: DayOf wants ten characters, and find compares dates as text.
    std::snprintf(text, sizeof(text), "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

Result<std::filesystem::path> CachePath() {
#ifdef _WIN32
    std::filesystem::path base = FromEnvironment("LOCALAPPDATA");
#else
    std::filesystem::path base = FromEnvironment("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is treated as unset, as the XDG rules ask.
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
    // The link itself is looked at, not its target, so a dangling link is not taken for a missing
    // file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, missing)))
        return cache;
    const auto bytes = ReadRegularFile(path, {kMaxFileBytes, "pamięć odpowiedzi"});
    if (!bytes) {
        warning = bytes.error().message + "; zaczynam od pustej";
        return cache;
    }
    const auto span = bytes->bytes();
    CacheReader reader(cache);
    const bool parsed = Json::sax_parse(span.begin(), span.end(), &reader);
    // Checked after the whole file is read, since JSON keys may come in any order. The reader has
    // been filling `cache` meanwhile, so each refusal must reset it.
    if (!parsed || !reader.version || !reader.sawAnswers) {
        cache = Cache();
        warning = TextOf(path) + ": to nie jest pamięć odpowiedzi; zaczynam od pustej";
        return cache;
    }
    if (*reader.version != kVersion) {
        cache = Cache();
        warning = TextOf(path) + ": pamięć odpowiedzi z innej wersji programu; zaczynam od pustej";
        return cache;
    }
    if (reader.skipped > 0)
        warning = TextOf(path) + ": pominięto " + std::to_string(reader.skipped) +
                  " uszkodzonych odpowiedzi";
    return cache;
}

// The pointer leads into the cache and holds until that answer is replaced or forgotten, or the
// cache is gone. With HamQTH not finding the call on 2024-05-10 and QRZ finding it on 2024-03-01,
// a search on 2024-05-20 gives the QRZ one: it is 80 days old, but found. On a full tie HamQTH's
// stays, being tried first.
const Answer* Cache::find(std::string_view call, std::optional<Service> service,
                          std::string_view today) const {
    const Answer* best = nullptr;
    const std::string key(call);
    for (const Service each : {Service::HamQth, Service::Qrz}) {
        if (service && *service != each)
            continue;
        const auto& answers = answers_[IndexOf(each)];
        const auto found = answers.find(key);
        if (found == answers.end())
            continue;
        // An age of 90 days still counts, 91 does not. A date after `today` is refused too, and a
        // `today` that is no date leaves nothing to find.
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

// Replaces the earlier answer of the same service, found or not; the other service's answer for
// the call stays.
void Cache::put(Answer answer) {
    auto& answers = answers_[IndexOf(answer.service)];
    // Copied before the answer is moved away in the next statement.
    std::string key = answer.call;
    answers.insert_or_assign(std::move(key), std::move(answer));
}

std::size_t Cache::forget(std::string_view call) {
    const std::string key(call);
    return answers_[0].erase(key) + answers_[1].erase(key);
}

Result<void> Cache::save(const std::filesystem::path& path) const {
    std::error_code error;
    const std::filesystem::path folder = path.parent_path();
    if (!std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error)
            return Error{ErrorKind::CannotWrite, TextOf(folder) + ": " + error.message()};
        // Only a folder made just now is narrowed; one that was there keeps its permissions.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    // One answer a line, sorted, so that the file reads and compares well.
    std::vector<const Answer*> sorted;
    for (const auto& answers : answers_)
        for (const auto& [call, answer] : answers)
            sorted.push_back(&answer);
    // Each service holds one answer per call, so call and service settle the order fully, whatever
    // order the maps give.
    std::sort(sorted.begin(), sorted.end(), [](const Answer* a, const Answer* b) {
        return std::tie(a->call, a->service) < std::tie(b->call, b->service);
    });
    // Names the columns for a person reading the file; CacheReader passes over them.
    Json fields = Json::array();
    for (const std::string_view field : kFields)
        fields.push_back(field);
    std::string text = "{\"version\": " + std::to_string(kVersion) +
                       ",\n\"fields\": " + fields.dump() + ",\n\"answers\": [";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        text += i ? ",\n" : "\n";
        // Text that is not valid UTF-8 gets replacement characters; by default dump would throw
        // and nothing would be saved.
        text += JsonOf(*sorted[i]).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    text += "\n]}\n";
    return WriteFileReplacing(path,
                              {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                              Readers::OwnerOnly);
}

} // namespace zort::callbook
