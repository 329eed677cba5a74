#include "Output.h"

#include "Cp1250.h"
#include "SystemReason.h"
#include "TextCodec.h"

#include <cerrno>
#include <iostream>

namespace zort::cli {
namespace {

bool WriteFailed(std::ostream& err) {
    err << "zort-cli: standardowe wyjście: błąd zapisu: " << SystemReason(errno) << "\n";
    return false;
}

} // namespace

bool Written(std::ostream& out, std::ostream& err) {
    return out.flush() ? true : WriteFailed(err);
}

bool StillWriting(std::ostream& out, std::ostream& err, bool interactive) {
    if (interactive)
        return Written(out, err);
    return out.good() ? true : WriteFailed(err);
}

std::string Printable(std::string_view utf8) {
    return EscapeDumpText(Utf8ToUtf16(utf8));
}

std::string FromLibrary(std::string_view cp1250) {
    return Cp1250ToUtf8(cp1250);
}

std::string JsonLine(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace zort::cli
