#include "text/TextDecoder.h"

#include "support/Ascii.h"
#include "text/Cp1250.h"
#include "text/TextCodec.h"

namespace zort {

TextDecoder::TextDecoder(std::string inputName, std::optional<Encoding> given, Notes notes)
    : inputName_(std::move(inputName)), given_(given), notes_(std::move(notes)) {}

void TextDecoder::settle(std::string_view recordBytes, std::string_view where) {
    if (given_) {
        record_ = given_;
        return;
    }
    record_.reset();
    if (ascii::IsAscii(recordBytes))
        return;
    record_ = IsValidUtf8(recordBytes) ? Encoding::Utf8 : Encoding::Cp1250;
    ++(*record_ == Encoding::Utf8 ? utf8Records_ : cp1250Records_);
    if (!first_) {
        first_ = record_;
    } else if (*record_ != *first_ && !saidMixed_) {
        saidMixed_ = true;
        if (notes_)
            notes_(inputName_ + ", " + std::string(where) +
                   ": w pliku są zapisy w UTF-8 i w Windows-1250; każdy czytam w jego kodowaniu");
    }
}

std::string TextDecoder::decode(std::string_view bytes) const {
    if (record_ != Encoding::Cp1250)
        return std::string(bytes);
    return Cp1250ToUtf8(bytes);
}

std::optional<Encoding> TextDecoder::shown() const {
    if (given_)
        return given_;
    if (utf8Records_ == 0 && cp1250Records_ == 0)
        return std::nullopt;
    return cp1250Records_ > utf8Records_ ? Encoding::Cp1250 : Encoding::Utf8;
}

} // namespace zort
