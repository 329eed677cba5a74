// libFuzzer target: any bytes as a radio log (ADIF), read as zort-cli
// award reads it: every record kept and placed against a small library.
#include "Adif.h"
#include "Award.h"
#include "LibraryWriter.h"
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
    static zort::award::Places places(*library, std::move(*zort::DataLibrary::FromBytes(bytes)),
                                      10001);
    return places;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool keepBytes : {false, true}) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        zort::adif::Reader reader(*in.rdbuf(), keepBytes);
        (void)reader.header();
        zort::adif::Record record;
        while (reader.next(record) == zort::adif::Reader::Next::Record) {
            zort::award::Fields fields;
            for (const auto& field : record.fields)
                fields[field.name] = field.data;
            if (zort::award::IsPolishStation(fields))
                (void)TheirPlaces().place(fields, std::string("APP_CODE"));
        }
    }
    return 0;
}
