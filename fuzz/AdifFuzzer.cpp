// libFuzzer target: any bytes as a radio log, read as zort-cli award reads
// one named on its command line: through the text input (byte order marks,
// UTF-16, NUL bytes), tallied against a small library with and without the
// annotated copy, and written as the page and the application lists.
#include "award/Places.h"
#include "award/Summary.h"
#include "award/Tally.h"
#include "data/LibraryWriter.h"
#include "fuzz/NamedFile.h"
#include "report/Application.h"
#include "report/Page.h"
#include "text/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

zort::StringTable Table() {
    zort::StringTable table;
    auto put = [&](std::uint16_t id, std::string_view utf8) {
        table[id] = zort::Utf8ToUtf16(utf8);
    };
    put(0, "demo 2026-12-15 ZORT01 *10001");
    put(1, "00001 49999 WA");
    put(2, "50000 99999 KR");
    put(10000, "WA A mazowieckie;Warszawa;Wola;Dąbrowa");
    put(10001, "KR B małopolskie;Kraków;Dąbrowa");
    return table;
}

zort::award::Places& TheirPlaces() {
    static const auto bytes = zort::BuildStringLibrary(Table());
    static const auto library = zort::DataLibrary::FromBytes(bytes);
    static zort::award::Places places(*library, 10001);
    return places;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const NamedFile file(data, size);
    if (!file.ok())
        return 0;
    for (bool annotate : {false, true}) {
        auto input = zort::TextInput::OpenFile(file.path(), "log");
        if (!input)
            return 0;
        zort::award::Options options;
        options.codeField = "APP_CODE";
        zort::award::Tally tally(TheirPlaces(), options);
        std::size_t copied = 0;
        const zort::award::Tally::Sink sink = [&](std::string_view bytes) {
            copied += bytes.size();
        };
        (void)tally.read(*input, std::nullopt, false, annotate ? &sink : nullptr, {});
        (void)tally.finish();
        (void)tally.unresolved([](const zort::award::Contact&, const zort::award::Unplaced&) {});
        std::ostringstream page;
        const zort::report::Audience audience;
        (void)zort::report::WritePage(page, tally, nullptr, {"log", "2026-12-15", {}}, audience);
        for (const auto& standing : tally.standings()) {
            for (const auto& category : standing.categories()) {
                auto application = zort::report::ApplicationOf(
                    tally, {standing.rules().diploma, category.category->name, {}, {}, {}},
                    audience);
                if (application)
                    zort::report::WriteApplicationPage(page, *application);
            }
        }
    }
    return 0;
}
