#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zort {

// How the text of an input is written.
enum class Encoding { Utf8, Cp1250 };

// Turns the bytes of an input's records into UTF-8 as the user's file has
// them, each record on its own: UTF-8 where its bytes are UTF-8, else
// Windows-1250 (the Polish spreadsheet and logger default), unless the
// encoding is given. A file that holds records of both is said once, at
// the first record that differs from those before it: loggers that were
// switched from one to the other leave such files, and every record comes
// back as it was written.
class TextDecoder {
  public:
    // What is said, as "NAME, WHERE: what".
    using Notes = std::function<void(const std::string& note)>;

    TextDecoder(std::string inputName, std::optional<Encoding> given, Notes notes);
    // Settles how the next record (all its bytes) is read, then decode()
    // reads each of its pieces so. `where` names the record for a note
    // ("wiersz 12").
    void settle(std::string_view recordBytes, std::string_view where);
    std::string decode(std::string_view bytes) const;
    // The encoding given, or the one most of the input's records outside
    // ASCII have shown so far (UTF-8 on a tie): nothing while all were ASCII.
    std::optional<Encoding> shown() const;

  private:
    std::string inputName_;
    std::optional<Encoding> given_;
    std::optional<Encoding> record_;
    std::optional<Encoding> first_; // of the first record outside ASCII
    std::uint64_t utf8Records_ = 0, cp1250Records_ = 0;
    bool saidMixed_ = false;
    Notes notes_;
};

} // namespace zort
