#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zort {

// How the text of an input is written.
enum class Encoding { Utf8, Cp1250 };

// Turns the bytes of an input's records into UTF-8 as the user's file has
// them: UTF-8 where they are, Windows-1250 (the Polish spreadsheet and
// logger default) where they are not, unless the encoding is given. The
// guess is made at the first letter outside ASCII and said once when it is
// Windows-1250; a later record that does not fit the guess is read the
// other way, and said once too.
class TextDecoder {
  public:
    // What is said, as "NAME: what" (NAME, WHERE: what for a record).
    using Notes = std::function<void(const std::string& note)>;

    TextDecoder(std::string inputName, std::optional<Encoding> given, Notes notes);
    // Settles how the next record (all its bytes) is read, then decode()
    // reads each of its pieces so. `where` names the record for a note
    // ("wiersz 12").
    void settle(std::string_view recordBytes, std::string_view where);
    std::string decode(std::string_view bytes) const;
    // Whether the record settled last is read as Windows-1250.
    bool readsCp1250() const { return recordCp1250_; }
    // The encoding given, or the one the input has shown so far: nothing
    // while all of it was ASCII.
    std::optional<Encoding> shown() const { return encoding_; }

  private:
    std::string inputName_;
    std::optional<Encoding> encoding_;
    bool given_;
    bool recordCp1250_ = false; // the record being decoded, against the guess
    bool saidMixed_ = false;
    Notes notes_;
};

} // namespace zort
