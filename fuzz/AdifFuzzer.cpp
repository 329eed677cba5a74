// libFuzzer target: any bytes as a radio log, read as zort-cli award reads
// one named on its command line: through the text input (byte order marks,
// UTF-16, NUL bytes), every record kept and placed against a small library.
#include "Adif.h"
#include "Award.h"
#include "Command.h"
#include "Inputs.h"
#include "LibraryWriter.h"
#include "NamedFile.h"
#include "TextCodec.h"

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
    for (bool keepBytes : {false, true}) {
        std::istringstream in;
        std::ostringstream out, err;
        const std::filesystem::path library;
        zort::cli::Context context{in, out, err, library};
        auto input = zort::cli::OpenInput(file.path(), context);
        if (!input)
            return 0;
        std::size_t spilled = 0;
        zort::adif::Reader reader(input->text(), keepBytes,
                                  [&](std::string_view bytes) { spilled += bytes.size(); });
        (void)reader.header();
        zort::adif::Record record;
        while (reader.next(record) == zort::adif::Reader::Next::Record) {
            zort::award::Fields fields;
            for (const auto& field : record.fields)
                fields[field.name] = field.data;
            if (zort::award::IsPolishStation(fields))
                (void)TheirPlaces().place(fields, std::string("APP_CODE"));
        }
        (void)input->fileOffset(reader.damage().offset);
        (void)input->finish(err);
    }
    return 0;
}
