#include "cli/Cli.h"
#include "tests/TestSupport.h"
#include "text/CsvReader.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace zort {
namespace {

using zort::CsvReader;
using zort::CsvRecord;

// The separator is the one that splits the first line into most cells, a
// quoted cell hiding the others.
TEST(CsvReader, GuessesTheSeparatorFromTheFirstLine) {
    const std::pair<const char*, char> cases[] = {
        {"a;b;c\n", ';'},  {"a,b,c\n", ','},
        {"a\tb\n", '\t'},  {"\"x;y;z\",b\n", ','},
        {"a\tb;c\n", ';'}, {"Monitor 24\";b;c\n", ';'},
        {"one\n", ','},    {"\xEF\xBB\xBFkod;a\n", ';'},
    };
    for (const auto& [input, separator] : cases) {
        std::istringstream in(input);
        EXPECT_EQ(CsvReader(*in.rdbuf()).separator(), separator) << input;
    }
}

// Random rows as spreadsheets write them (quoted or not where either is
// allowed, separators, quotes and line breaks inside cells, CRLF or LF, a
// BOM or none) go through zort-cli lookup --csv: every row comes back
// once, in order, with every cell as it stood.
TEST(CsvRoundTrip, EveryRowComesBackWithItsCells) {
    test::TempDir dir;
    test::WriteLibrary(dir / "zort.dll", test::LibraryStrings(test::TestLibrary{
                                             .ranges = {"00001 49999 WA"},
                                             .regions = {"WA A mazowieckie;Warszawa;Wola"},
                                         }));
    std::mt19937 random(20261215);
    const std::vector<std::string> pieces = {"a", "Z", " ",  ";",  ",", "\"",  "\n",  "\r\n",
                                             "ł", "=", "12", "\t", "Ż", "x y", "\"\""};
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 200; ++round) {
        const char separator = pick(2) ? ';' : ',';
        const std::string end = pick(2) ? "\r\n" : "\n";
        const std::size_t width = 1 + pick(4);
        std::string input = pick(2) ? "\xEF\xBB\xBF" : "";
        std::vector<std::vector<std::string>> written; // each cell as written
        // A header row of plain names, from which the separator is told.
        written.emplace_back(1, "kod");
        for (std::size_t column = 1; column < width; ++column)
            written.back().push_back("uwagi " + std::to_string(column));
        for (std::size_t i = 0; i < width; ++i)
            input += (i ? std::string(1, separator) : "") + written.back()[i];
        input += end;
        const std::size_t rows = 1 + pick(6);
        for (std::size_t row = 0; row < rows; ++row) {
            std::vector<std::string> cells;
            // The first cell a code, so that the column is clear.
            const std::string digits = std::to_string(10000 + pick(80000));
            cells.push_back(digits.substr(0, 2) + "-" + digits.substr(2));
            for (std::size_t column = 1; column < width; ++column) {
                std::string value;
                for (std::size_t n = pick(5); n > 0; --n)
                    value += pieces[pick(pieces.size())];
                const bool mustQuote = value.find_first_of(std::string{separator, '"', '\r',
                                                                       '\n'}) != std::string::npos;
                if (mustQuote || pick(3) == 0) {
                    std::string quoted = "\"";
                    for (char c : value)
                        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                    cells.push_back(quoted + "\"");
                } else {
                    cells.push_back(value);
                }
            }
            for (std::size_t i = 0; i < cells.size(); ++i)
                input += (i ? std::string(1, separator) : "") + cells[i];
            input += end;
            written.push_back(cells);
        }
        std::istringstream in(input);
        std::ostringstream out, err;
        ASSERT_NE(cli::Run({"lookup", "--csv", "--column", "1"}, in, out, err, dir / "zort.dll"),
                  kExitUsage)
            << err.str();
        std::istringstream back(out.str());
        CsvReader reader(*back.rdbuf());
        if (width > 1) {
            ASSERT_EQ(reader.separator(), separator) << input;
        }
        CsvRecord record;
        for (const auto& cells : written) {
            ASSERT_TRUE(reader.next(record)) << input;
            ASSERT_EQ(record.cells.size(), cells.size() + 6) << input;
            for (std::size_t i = 0; i < cells.size(); ++i)
                EXPECT_EQ(record.cells[i].raw, cells[i]) << input;
        }
        EXPECT_FALSE(reader.next(record)) << out.str();
    }
}

} // namespace
} // namespace zort
