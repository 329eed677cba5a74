// The batch index must answer every code exactly as a fresh search does.
#include "lookup/PostalIndex.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace zort {
namespace {

using test::Strings;

// Draws count codes, then adds the untouched field and the two extremes. The generator's raw
// output is used, so a given seed yields the same codes on each run.
std::vector<std::string> RandomCodes(std::mt19937& random, int count) {
    std::vector<std::string> codes;
    for (int i = 0; i < count; ++i) {
        std::string code = "00-000";
        for (int position : {0, 1, 3, 4, 5})
            code[position] = static_cast<char>('0' + random() % 10);
        // Blanks start at position 1 to 5, never 0: a start at 2 skips the dash and turns 47-123
        // into 47, the dash and three blanks.
        if (random() % 4 == 0) // partly typed: blanks from some position on
            for (int position = 5 - static_cast<int>(random() % 5); position < 6; ++position)
                if (position != 2)
                    code[position] = ' ';
        codes.push_back(code);
    }
    codes.push_back("  -   ");
    codes.push_back("00-000");
    codes.push_back("99-999");
    return codes;
}

void ExpectSameAnswers(const std::filesystem::path& path, std::int32_t lastRegionId,
                       const std::vector<std::string>& codes) {
    auto opened = DataLibrary::Open(path);
    // An ASSERT that fails ends only this function; a caller's loop goes on with its next value.
    ASSERT_TRUE(opened) << opened.error().message;
    PostalIndex index(*opened, lastRegionId);
    auto single = DataLibrary::Open(path);
    ASSERT_TRUE(single);
    for (const auto& code : codes) {
        // The untouched code goes to the overload that takes a path; the others share one open
        // library, so the file is not opened anew for thousands of codes.
        const TLookupResult expected = code == "  -   "
                                           ? SearchPostalCode(code, lastRegionId, path)
                                           : SearchPostalCode(code, lastRegionId, *single);
        const TLookupResult& got = index.Search(code);
        ASSERT_EQ(got.status, expected.status) << "'" << code << "', last " << lastRegionId;
        ASSERT_EQ(got.zortDesignator, expected.zortDesignator) << code;
        ASSERT_EQ(got.polskaDesignator, expected.polskaDesignator) << code;
        ASSERT_EQ(got.provinceName, expected.provinceName) << code;
        ASSERT_EQ(got.countyName, expected.countyName) << code;
        ASSERT_EQ(got.localities, expected.localities) << code;
    }
}

TEST(PostalIndex, AnswersTheSampleLibraryAsSingleSearches) {
    std::mt19937 random(1);
    ExpectSameAnswers(ZORT_SAMPLE_LIBRARY, 10378, RandomCodes(random, 20000));
}

// Ranges that overlap, are cut short, hold blanks, NULs, non-digits and
// characters above every digit; region keys that are short, missing,
// repeated or past the last region ID; region records cut at 240.
TEST(PostalIndex, AnswersAHostileTableAsSingleSearches) {
    std::mt19937 random(2);
    const std::string alphabet[] = {"0", "1", "2", "5", "9", " ", "ą", "a", "\\x00", "-", "Ż"};
    // A record as characters, each a piece of escaped text.
    using Characters = std::vector<std::string>;
    // Length counts characters, not bytes: a letter outside ASCII takes two bytes and the escaped
    // NUL four, so cutting the vector never splits one.
    auto piece = [&](int length) {
        Characters text;
        for (int i = 0; i < length; ++i)
            text.push_back(random() % 3 ? std::string(1, char('0' + random() % 10))
                                        : alphabet[random() % std::size(alphabet)]);
        return text;
    };
    const std::string keys[] = {"WA", "KR", "W", "", "ZZ", "Łó", "PO"};
    std::vector<std::pair<std::uint16_t, std::string>> entries;
    for (std::uint16_t id = 1; id <= 5150; id += static_cast<std::uint16_t>(1 + random() % 3)) {
        Characters characters = piece(5);
        characters.push_back(" ");
        for (auto& c : piece(5))
            characters.push_back(c);
        characters.push_back(" " + keys[random() % std::size(keys)]);
        // Of the 12 elements 0 to 11 are kept, so a cut record loses at least its region key; with
        // 7 it ends one character into the highest key.
        if (random() % 10 == 0)
            characters.resize(random() % characters.size()); // cut short
        std::string record;
        for (const auto& c : characters)
            record += c;
        entries.emplace_back(id, record);
    }
    entries.emplace_back(5151, "00000 99999 WA"); // past the range span
    std::uint16_t id = 10000;
    for (const auto& key : keys) {
        std::string record = key + " X prov;county;a;b";
        if (key == "KR")
            record += ";" + std::string(300, 'k'); // cut at 240
        entries.emplace_back(id, record);
        // The lower ID must win; these values would surface only if a search took the later record
        // of the same key.
        entries.emplace_back(static_cast<std::uint16_t>(id + 1), key + " Y repeated;never;read");
        id = static_cast<std::uint16_t>(id + 3); // gaps read as empty records
    }
    test::TempDir dir;
    test::WriteLibrary(dir / "hostile.dll", Strings(entries));
    const auto codes = RandomCodes(random, 5000);
    // 0 and 9999 end before the first region; 10000 admits WA alone; 10006 ends at W, whose repeat
    // is 10007; 10020 takes in the whole table, and 70000 lies above the largest 16-bit ID.
    for (std::int32_t last : {0, 9999, 10000, 10006, 10020, 70000})
        ExpectSameAnswers(dir / "hostile.dll", last, codes);
}

} // namespace
} // namespace zort
