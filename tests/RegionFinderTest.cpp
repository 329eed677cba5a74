#include "lookup/RegionFinder.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace zort {
namespace {

using test::Strings;

// Each match as "match zort whole|part codes", the codes as first-last.
std::vector<std::string> Found(const DataLibrary& library, std::string_view text) {
    std::vector<std::string> lines;
    for (const FoundRegion& region : FindRegions(library, 10004, text).best) {
        static const char* const kKinds[] = {" exact", " start", " whole", " part"};
        std::string line = region.match + " " + region.region.zortDesignator +
                           kKinds[static_cast<int>(region.kind)];
        for (const auto& [first, last] : region.codes)
            line.append(" ").append(std::to_string(first)).append("-").append(std::to_string(last));
        lines.push_back(line);
    }
    return lines;
}

TEST(FindRegions, IgnoresCaseAndDiacriticsWholeWordsFirst) {
    const auto library = DataLibrary::FromBytes(BuildStringLibrary(Strings({
        {1, "90001 94999 EL"},
        {2, "43200 43299 ZR"},
        {3, "30001 31999 KR"},
        {4, "95000 95999 EL"}, // adjoins range 1: one run of codes
        {5, "30500 30600 ZR"}, // behind range 3: leads nowhere
        {10000, "EL I łódzkie;Łódź;Łódź;Bałuty"},
        {10001, "ZR S śląskie;Żory;Żory;Rój"},
        {10002, "KR B małopolskie;Kraków;Kraków;Nowa Huta"},
        {10003, "ZR X never read;Żory bis"}, // a repeated key
        {10004, "WL W wielkopolskie;Łódźko;Łódźko;Bielsko-Biała;Stara Łódź"},
        {10005, "LD L past the last region ID;Łódź"},
    })));
    ASSERT_TRUE(library);
    // Texts in Windows-1250, as the command line hands them over; the
    // matches in UTF-8, as shown. The whole name first, then names that
    // start with the text, then whole words inside names, then parts of
    // words; blanks and hyphens alike.
    const std::string lodz = "Łódź";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"lodz",
         {lodz + " EL exact 90001-95999", lodz + "ko WL start", "Stara " + lodz + " WL whole"}},
        {"  \xA3\xD3"
         "D\x8F ", // " ŁÓDŹ ", with blanks around
         {lodz + " EL exact 90001-95999", lodz + "ko WL start", "Stara " + lodz + " WL whole"}},
        {"ZORY", {"Żory ZR exact 43200-43299"}},
        {"huta", {"Nowa Huta KR whole 30001-31999"}},
        {"nowa h", {"Nowa Huta KR start 30001-31999"}},
        {"balut", {"Bałuty EL start 90001-95999"}},
        {"luty", {"Bałuty EL part 90001-95999"}},
        {"bielsko biala", {"Bielsko-Biała WL exact"}},
        {"bielsko-biala", {"Bielsko-Biała WL exact"}},
        {"biala", {"Bielsko-Biała WL whole"}},
        {"xyz", {}},
        {"", {}},
        {" - ", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Found(*library, text), expected) << text;
}

} // namespace
} // namespace zort
