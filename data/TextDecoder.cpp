/*
 * Decides record by record whether bytes are UTF-8 or Windows-1250, and converts the latter to
 * UTF-8. settle() must see the whole record before decode() reads its pieces, which follow the
 * choice left in recordCp1250_.
 */
#include "TextDecoder.h"

#include "Ascii.h"
#include "Cp1250.h"
#include "TextCodec.h"

namespace zort {

TextDecoder::TextDecoder(std::string inputName, std::optional<Encoding> given, Notes notes)
    : inputName_(std::move(inputName)), encoding_(given), given_(given.has_value()),
      notes_(std::move(notes)) {}

void TextDecoder::settle(std::string_view recordBytes, std::string_view where) {
    recordCp1250_ = false;
    if (given_) {
        recordCp1250_ = encoding_ == Encoding::Cp1250;
        return;
    }
    // An ASCII record reads the same either way, so it leaves the guess open for a later one.
    if (ascii::IsAscii(recordBytes))
        return;
    const bool utf8 = IsValidUtf8(recordBytes);
    if (!encoding_) {
        encoding_ = utf8 ? Encoding::Utf8 : Encoding::Cp1250;
        if (!utf8 && notes_)
            notes_(inputName_ + ": to nie jest UTF-8; czytam jako Windows-1250 (inne kodowanie "
                                "wskaże --encoding)");
    }
    // After a Windows-1250 guess, later non-ASCII records are read that way even when they are
    // valid UTF-8. After a UTF-8 guess only the record that fails switches, and encoding_ stays.
    recordCp1250_ = encoding_ == Encoding::Cp1250 || !utf8;
    if (encoding_ == Encoding::Utf8 && !utf8 && !saidMixed_) {
        saidMixed_ = true;
        if (notes_)
            notes_(inputName_ + ", " + std::string(where) +
                   ": to nie jest UTF-8; takie miejsca czytam jako Windows-1250");
    }
}

std::string TextDecoder::decode(std::string_view bytes) const {
    if (!recordCp1250_)
        return std::string(bytes);
    return Cp1250ToUtf8(bytes);
}

} // namespace zort
