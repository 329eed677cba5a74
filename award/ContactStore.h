#pragma once

#include "award/Placement.h"
#include "award/Places.h"
#include "support/Result.h"
#include "support/TemporaryFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Contacts kept outside memory while the logs are read, however many: the
// contacts no clue of their own placed (waiting for the station's other
// contacts), then those that stay unresolved, each with why.
namespace zort::award {

// Why a contact is not counted in a region, and what placing it came to.
struct Unplaced {
    enum class Why : std::uint8_t {
        Placement, // its clues leave no one region (`placement` says what they leave)
        Oversize,  // a record too long to read (a picture in it)
        BadDate,   // a QSO_DATE no calendar has
        BadTime,   // a TIME_ON no clock has
    };
    Why why = Why::Placement;
    Placement placement;
};

class ContactStore {
  public:
    [[nodiscard]] Result<void> put(const Contact& contact, const Unplaced& unplaced);
    std::uint64_t size() const { return size_; }
    // Every contact put, in the order put.
    [[nodiscard]] Result<void>
    forEach(const std::function<void(const Contact&, const Unplaced&)>& each);

  private:
    [[nodiscard]] Result<void> flush();

    std::optional<TemporaryFile> file_;
    std::string buffer_;
    std::uint64_t size_ = 0;
};

} // namespace zort::award
