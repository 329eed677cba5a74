#pragma once

#include "callbook/Answer.h"
#include "support/Result.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// Every callbook answer, found or not, with the day it came, so that a
// second run over the same log asks the service nothing: a JSON file in
// the user's cache folder, readable by its owner alone (it holds names
// and addresses), replaced whole on every save.
namespace zort::callbook {

// ~/.cache/zort/callbook.json ($XDG_CACHE_HOME/zort/ when set);
// %LOCALAPPDATA%\zort\callbook.json on Windows. An error (CannotWrite)
// when the system names no such folder.
Result<std::filesystem::path> CachePath();

// Today's date, YYYY-MM-DD (UTC).
std::string Today();

class Cache {
  public:
    // Answers are used this many days after they came, no longer.
    static constexpr int kFreshDays = 90;
    // Bound on the file read, far above what hundreds of thousands of
    // calls make.
    static constexpr std::uint64_t kMaxFileBytes = 256ull * 1024 * 1024;
    static constexpr int kVersion = 1;

    // The cache kept at `path`; empty when there is none yet. A file that
    // cannot be read or is not the cache's (damaged, or from a newer
    // version) gives an empty cache and `warning` says why in one line; the
    // next save replaces it.
    static Cache Load(const std::filesystem::path& path, std::string& warning);

    // The freshest answer for the call (upper case) from `service`, or from
    // either when none is named, no older than kFreshDays on `today`.
    const Answer* find(std::string_view call, std::optional<Service> service,
                       std::string_view today) const;
    void put(Answer answer);
    // Drops every answer of the call; how many there were.
    std::size_t forget(std::string_view call);
    std::size_t size() const { return answers_[0].size() + answers_[1].size(); }

    // Writes the cache whole, in the place of the file, readable by its
    // owner alone; the folder is made (owner alone too) when missing.
    Result<void> save(const std::filesystem::path& path) const;

  private:
    // For each service (by its number), by call.
    std::array<std::unordered_map<std::string, Answer>, 2> answers_;
};

// Days from `from` to `to` (YYYY-MM-DD); nothing when either is no date.
std::optional<long> DaysBetween(std::string_view from, std::string_view to);

} // namespace zort::callbook
