/*
 * Checks the report on a data library: its wording, its order and which strings it blames. Two
 * tests write a small string table, build it into library bytes, read those back and compare the
 * whole report as text, so an extra, lost or reordered line fails them. The last test opens the
 * sample library from disk and looks only at the lines about codes that no range covers, first
 * summed up, then one by one.
 */
#include "lookup/LibraryCheck.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace zort {
namespace {

using test::Strings;

// Turns a table into the report's lines. The table must build into a library that opens, because
// the result is dereferenced at once.
std::vector<std::string> Lines(const StringTable& table) {
    const auto library = DataLibrary::FromBytes(BuildStringLibrary(table));
    std::vector<std::string> lines;
    // A negative id marks a line about the library as a whole, such as a gap, and gets no ID
    // prefix. The word „uwaga” comes from the line's kind, not from its text, so the comparison
    // covers the kind too.
    for (const CheckLine& line : CheckLibrary(*library, "ZORT01"))
        lines.push_back((line.id >= 0 ? "ID " + std::to_string(line.id) + ": " : "") +
                        (line.kind == CheckLine::Kind::Finding ? "uwaga: " : "") + line.text);
    return lines;
}

// One library with every kind of finding, made by our writer.
TEST(LibraryCheck, ReportsEveryKindOfFinding) {
    // Lines follow the string IDs, whatever the order of the table, and one ID may have several;
    // the gaps come last. Ranges 4 and 5 cover no code, so 00-251–00-299 stays a gap between the
    // end of range 2 and the start of range 6.
    const std::vector<std::string> expected = {
        "ID 0: wersja biblioteki „1.05  2006-01-15”",
        "ID 0: uwaga: znacznik „OTHER1” (pozycje 17–22): ten program oczekuje „ZORT01” i jej "
        "nie przyjmie",
        "ID 0: ostatni numer regionu 10005",
        "ID 2: uwaga: zakres 00-150–00-250: tych kodów nigdy nie znajdzie: 00-150–00-199 "
        "(wygrywa ID 1)",
        "ID 3: uwaga: zakres 00-100–00-120 cały zajęty przez wcześniejsze: 00-100–00-120 "
        "(wygrywa ID 1)",
        "ID 4: uwaga: zakres „0x100 00199 AA”: klucze na pozycjach 1–5 i 7–11 nie są pięcioma "
        "cyframi",
        "ID 5: uwaga: zakres „00300 00299 AA”: dolny klucz powyżej górnego, żaden kod go nie "
        "znajdzie",
        "ID 6: uwaga: klucz regionu „ZZ” nie ma rekordu regionu do ostatniego numeru regionu: "
        "kody tego zakresu kończą się brakiem danych",
        "ID 7: uwaga: napis ucięty do 240 znaków; traci „xxxxxxxxxxxxxxx”",
        "ID 10001: uwaga: rekord regionu „AA” powtarza klucz rekordu ID 10000: program go nie "
        "czyta",
        "ID 10002: uwaga: rekord regionu „BB”: żaden kod tu nie prowadzi (żaden zakres, który coś "
        "znajduje, nie ma tego klucza)",
        "ID 10002: uwaga: rekord regionu „BB” nie ma województwa i powiatu (od pozycji 6, każde "
        "zakończone „;”): program pokaże puste pola",
        "ID 10003: uwaga: rekord regionu „CC”: żaden kod tu nie prowadzi (żaden zakres, który coś "
        "znajduje, nie ma tego klucza)",
        "ID 10003: uwaga: rekord regionu „CC” nie ma powiatu (po województwie, zakończonego „;”): "
        "program pokaże puste pola",
        "ID 10003: uwaga: napis ucięty na znaku NUL po 8 znakach; traci „\\x00z”",
        "ID 10004: uwaga: rekord regionu „WA” nie ma wyróżnika POLSKA (pozycja 4) ani "
        "województwa i powiatu (od pozycji 6, każde zakończone „;”): program pokaże puste pola",
        "ID 10005: uwaga: rekord regionu „DD” nie ma powiatu (po województwie, zakończonego „;”): "
        "program pokaże puste pola",
        "ID 10006: uwaga: rekord regionu „ZZ” za ostatnim numerem regionu (10005): program go "
        "nie czyta",
        "kody bez zakresu: 00-000–00-099",
        "kody bez zakresu: 00-251–00-299",
        "kody bez zakresu: 00-700–99-999",
    };
    // The rows depend on each other. Range 1 wins 00150–00199 from range 2 and all of range 3,
    // which leaves region BB without a code leading to it. The header ends the regions at 10005,
    // so ZZ at 10006 is reported both there and at range 6. String 7 has 15 + 240 = 255 characters
    // and loses the 15 past 240. A region field counts only when closed by „;”, so Warszawa in DD
    // is no county, while AA passes with „a;b;”.
    EXPECT_EQ(Lines(Strings({
                  {0, "1.05 2006-01-15 OTHER1 *10005"},
                  {1, "00100 00199 AA"},
                  {2, "00150 00250 AA"}, // partly behind range 1
                  {3, "00100 00120 BB"}, // wholly behind range 1
                  {4, "0x100 00199 AA"},
                  {5, "00300 00299 AA"},
                  {6, "00300 00399 ZZ"},
                  {7, "00400 00499 AA;" + std::string(240, 'x')},
                  {10000, "AA A a;b;c"},
                  {10001, "AA B again"},
                  {10002, "BB B only range 3 uses it"},
                  {10003, "CC C x;y\\x00z"},
                  {10004, "WA"},                        // no fields at all
                  {10005, "DD D mazowieckie;Warszawa"}, // no county
                  {8, "00500 00599 WA"},
                  {9, "00600 00699 DD"},
                  {10006, "ZZ Z late"},
              })),
              expected);
}

// The range covers every code and its region is complete, so only the header is reported. Its
// first 23 characters end after the marker and a space; 7 more, „no numb”, reach the limit of 30
// and „er here” is lost.
TEST(LibraryCheck, HeaderWithoutANumberFallsBack) {
    EXPECT_EQ(Lines(Strings({{0, "1.05 2006-01-15 ZORT01 no number here"},
                             {1, "00000 99999 AA"},
                             {10000, "AA A a;b;"}})),
              (std::vector<std::string>{
                  "ID 0: wersja biblioteki „1.05  2006-01-15”",
                  "ID 0: znacznik „ZORT01”: ten program ją przyjmie",
                  "ID 0: uwaga: nagłówek nie podaje po „*” ostatniego numeru regionu: program "
                  "przyjmie 10378",
                  "ID 0: uwaga: napis ucięty do 30 znaków; traci „er here”",
              }));
}

// A real library leaves many numbers unused: how many, and the largest
// runs, unless every run is asked for.
TEST(LibraryCheck, SaysHowManyCodesNoRangeCovers) {
    const auto library = DataLibrary::Open(ZORT_SAMPLE_LIBRARY);
    ASSERT_TRUE(library);
    std::vector<std::string> gaps;
    for (const CheckLine& line : CheckLibrary(*library, "ZORT01")) {
        if (line.kind == CheckLine::Kind::Gaps)
            gaps.push_back(line.text);
    }
    // Runs are ordered by size and counted with both ends: 79999 − 78651 + 1 = 1349.
    EXPECT_EQ(gaps, std::vector<std::string>{
                        "kody bez zakresu: 51436 w 680 przedziałach (w prawdziwej bibliotece "
                        "nieużywane numery); największe: 78-651–79-999 (1349), 29-146–29-999 "
                        "(854), 12-251–13-099 (849)"});
    // With every run asked for, the summary line gives way to one line per run, and their number
    // must equal the 680 the summary states.
    std::size_t every = 0;
    for (const CheckLine& line : CheckLibrary(*library, "ZORT01", GapsShown::Every)) {
        EXPECT_NE(line.kind, CheckLine::Kind::Gaps);
        every += line.text.starts_with("kody bez zakresu: ");
    }
    EXPECT_EQ(every, 680u);
}

} // namespace
} // namespace zort
