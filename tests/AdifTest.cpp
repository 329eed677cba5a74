#include "adif/Fields.h"
#include "adif/Reader.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zort {
namespace {

using adif::Reader;

// Records as the reader gives them: each "NAME=data" joined by spaces.
std::vector<std::string> Records(const std::string& log, std::string* damage = nullptr) {
    std::istringstream in(log);
    Reader reader(*in.rdbuf(), true);
    std::vector<std::string> records;
    adif::Record record;
    Reader::Next next;
    while ((next = reader.next(record)) == Reader::Next::Record) {
        std::string text = record.oversize ? "(oversize)" : "";
        for (const adif::Field& field : record.fields)
            text += (text.empty() ? "" : " ") + field.name + "=" + field.data;
        records.push_back(text);
    }
    if (damage && next == Reader::Next::Damaged)
        *damage = adif::DamageText(reader.damage());
    return records;
}

TEST(AdifReader, ReadsTheTaggedForm) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"<call:6>SP5ABC<Band:3:S>20m<eor>", {"CALL=SP5ABC BAND=20m"}},
        {"header <ADIF_VER:5>3.1.4 <EOH>\n<CALL:4>SP1A <EOR>\n<CALL:4>SP2B<EOR>\n",
         {"CALL=SP1A", "CALL=SP2B"}},
        // Lengths count bytes; data may hold '<' and '>'.
        {"<QTH:7>Kraków<NOTES:4><a>b<EOR>", {"QTH=Kraków NOTES=<a>b"}},
        // Text between fields, and a '<' that starts no tag, are ignored.
        {"<CALL:4>SP1A comment < 5 <br> <EOR>", {"CALL=SP1A"}},
        {"", {}},
        {"<EOR>", {""}},
        // No <EOH>: whatever stands before the first field is passed over.
        {"\xEF\xBB\xBF<CALL:4>SP1A<EOR>", {"CALL=SP1A"}},
        {"\nLog of SP1A\n   <CALL:4>SP2B <EOR>\n   <CALL:4>SP3C <EOR>\n",
         {"CALL=SP2B", "CALL=SP3C"}},
        // Lengths in UTF-8 characters, where bytes would cut a value short;
        // Windows-1250 and byte lengths as they are.
        {"<QTH:6>Kraków<CALL:4>SP1A<EOR>", {"QTH=Kraków CALL=SP1A"}},
        {"<QTH:5>Łódź <EOR>", {"QTH=Łódź "}},
        {"<QTH:6>Krak\xF3w<EOR>", {"QTH=Krak\xF3w"}},
        {"<QTH:7>Kraków <EOR>", {"QTH=Kraków"}},
        // A record over 1 MiB is passed over, and the next one read.
        {"<CALL:4>SP1A<APP_X_IMG:1100000>" + std::string(1100000, 'x') + "<EOR><CALL:4>SP2B<EOR>",
         {"(oversize)", "CALL=SP2B"}},
    };
    for (const auto& [log, expected] : cases)
        EXPECT_EQ(Records(log), expected) << log;
}

// A damaged log: one line with the byte offset and the record; every
// record before it is read.
TEST(AdifReader, SaysWhereALogIsDamaged) {
    const std::pair<std::string, std::string> cases[] = {
        {"<CALL:4>SP1A<EOR><CALL:10>SP2",
         "bajt 17, rekord 2: pole CALL o długości 10 sięga za koniec pliku"},
        {"<CALL:4>SP1A<EOR><CALL:4>SP2B<QTH",
         "bajt 29, rekord 2: znacznik nie został zamknięty przed końcem pliku"},
        {"<CALL:4>SP1A<EOR><CALL:4>SP2B\r\n",
         "bajt 17, rekord 2: ostatni rekord nie kończy się znacznikiem <EOR>"},
        {"<CALL:4>SP1A<EOR><CALL:x>",
         "bajt 17, rekord 2: znacznik <CALL nie ma postaci <NAZWA:DŁUGOŚĆ>"},
        {"exported by a logger\n<ADIF_VER:5>3.1.4\n",
         "bajt 21, rekord 1: ostatni rekord nie kończy się znacznikiem <EOR>"},
        {"<CALL:9999999999>x<EOR>",
         "bajt 0, rekord 1: pole CALL o długości 9999999999 sięga za koniec pliku"},
        {"a log, not ADIF\n", "bajt 0, rekord 1: to nie jest dziennik ADIF: nie ma w nim ani "
                              "znacznika <EOH>, ani pól <NAZWA:DŁUGOŚĆ>"},
    };
    for (const auto& [log, expected] : cases) {
        std::string damage;
        const auto records = Records(log, &damage);
        EXPECT_EQ(damage, expected) << log;
        EXPECT_EQ(records.size(), log.starts_with("<CALL:4>SP1A<EOR>") ? 1u : 0u) << log;
    }
}

TEST(AdifFields, TellsPolishStations) {
    const std::pair<adif::Fields, bool> cases[] = {
        {{{"DXCC", "269"}, {"CALL", "DL1AAA"}}, true}, // the entity decides
        {{{"DXCC", "230"}, {"CALL", "SP1AAA"}}, false},
        {{{"COUNTRY", "poland"}, {"CALL", "DL1AAA"}}, true},
        {{{"COUNTRY", "Polska"}}, true},
        {{{"COUNTRY", "Germany"}, {"CALL", "SP1AAA"}}, false},
        {{{"CALL", "SP1AAA"}}, true},
        {{{"CALL", "sq9xyz"}}, true},
        {{{"CALL", "SN0HQ"}}, true},
        {{{"CALL", "SR5X"}}, true},
        {{{"CALL", "3Z6V"}}, true},
        {{{"CALL", "HF1D"}}, true},
        {{{"CALL", "HF0POL"}}, false}, // South Shetland, without a DXCC
        {{{"CALL", "HF0POL"}, {"DXCC", "269"}}, true},
        {{{"CALL", "SS5AA"}}, false}, // Slovenia
        {{{"CALL", "SP1AAA/P"}}, true},
        {{{"CALL", "SP1AAA/2"}}, true},
        {{{"CALL", "SP1AAA/P2"}}, true}, // portable in area 2, not Papua New Guinea
        {{{"CALL", "SP/DL1AAA"}}, true},
        {{{"CALL", "DL/SP1AAA"}}, false},
        {{{"CALL", "SP1AAA/MM"}}, false}, // at sea
        {{{"CALL", ""}}, false},
    };
    for (const auto& [fields, polish] : cases)
        EXPECT_EQ(adif::IsPolishStation(fields), polish) << test::Described(fields);
}

TEST(AdifFields, ConfirmationsByEachService) {
    for (const char* yes : {"Y", "y", "V", "v"})
        EXPECT_EQ(adif::ConfirmationsOf({{"LOTW_QSL_RCVD", yes}}), adif::kLotw) << yes;
    for (const char* no : {"N", "R", "I", ""})
        EXPECT_EQ(adif::ConfirmationsOf({{"QSL_RCVD", no}, {"EQSL_QSL_RCVD", no}}), 0u) << no;
    EXPECT_EQ(adif::ConfirmationsOf({{"QSL_RCVD", "Y"}, {"EQSL_QSL_RCVD", "V"}}),
              adif::kQsl | adif::kEqsl);
}

} // namespace
} // namespace zort
