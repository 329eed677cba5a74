#include "Cli.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zort {
namespace {

using test::Strings;

struct Outcome {
    int exit;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
  protected:
    CliTest() {
        test::WriteLibrary(
            library(), Strings({
                           {0, "1.05 2006-01-15 ZORT01 *10001"},
                           {1, "00001 04999 WA"},
                           {2, "50000 50999 NR"},
                           {10000, "WA A mazowieckie;Warszawa;Żary;Zabrze;Łódź;Lublin;Śrem;Sanok"},
                       }));
    }
    Outcome Run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int exit = cli::Run(args, in, out, err, library());
        return {exit, out.str(), err.str()};
    }
    std::filesystem::path library() const { return dir_ / "zort.dll"; }
    test::TempDir dir_;
};

TEST_F(CliTest, LookupJsonGivesOneObjectPerCode) {
    const Outcome result = Run({"lookup", "--json", "00-950", "50500", "99-999", "  -   "});
    EXPECT_EQ(result.exit, cli::kExitNotFound);
    EXPECT_EQ(result.out,
              "{\"code\":\"00-950\",\"status\":\"found\",\"zort\":\"WA\",\"polska\":\"A\","
              "\"province\":\"mazowieckie\",\"county\":\"Warszawa\","
              "\"localities\":[\"Żary\",\"Zabrze\",\"Łódź\",\"Lublin\",\"Śrem\",\"Sanok\"]}\n"
              "{\"code\":\"50-500\",\"status\":\"no-region\"}\n"
              "{\"code\":\"99-999\",\"status\":\"not-found\"}\n"
              "{\"code\":\"  -   \",\"status\":\"empty-code\"}\n");
    EXPECT_EQ(Run({"lookup", "--json", "00-950"}).exit, cli::kExitOk);
}

TEST_F(CliTest, LookupPrintsLocalitiesInPolishOrder) {
    const Outcome result = Run({"lookup", "04999"});
    EXPECT_EQ(result.exit, cli::kExitOk);
    EXPECT_EQ(result.out, "04-999: POLSKA: A  ZORT: WA\n"
                          "  Województwo: mazowieckie\n"
                          "  Powiat: Warszawa\n"
                          "  Ważniejsze miejscowości:\n"
                          "    Lublin\n    Łódź\n    Sanok\n    Śrem\n    Zabrze\n    Żary\n");
}

TEST_F(CliTest, LookupReadsCodesFromStandardInput) {
    const Outcome result = Run({"lookup", "--json"}, "00950\n\n12-   \r\n");
    EXPECT_EQ(result.out,
              "{\"code\":\"00-950\",\"status\":\"found\",\"zort\":\"WA\",\"polska\":\"A\","
              "\"province\":\"mazowieckie\",\"county\":\"Warszawa\",\"localities\":["
              "\"Żary\",\"Zabrze\",\"Łódź\",\"Lublin\",\"Śrem\",\"Sanok\"]}\n"
              "{\"code\":\"12-   \",\"status\":\"not-found\"}\n");
    const Outcome bad = Run({"lookup"}, "00-950\n1234\n");
    EXPECT_EQ(bad.exit, cli::kExitUsage);
    EXPECT_NE(bad.err.find("line 2: '1234'"), std::string::npos) << bad.err;
}

TEST_F(CliTest, UsageErrorsNameTheArgument) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "'frobnicate'"},
        {{"lookup", "1234"}, "'1234'"},
        {{"lookup", "12-34a"}, "'12-34a'"},
        {{"lookup", "12_345"}, "'12_345'"},
        {{"lookup", "--colour"}, "'--colour'"},
        {{"lookup", "--library"}, "--library"},
        {{"dump"}, "needs a file"},
        {{"build", "x.txt"}, "-o FILE"},
    };
    for (const auto& [args, expected] : cases) {
        const Outcome result = Run(args);
        EXPECT_EQ(result.exit, cli::kExitUsage) << expected;
        EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
    }
}

TEST_F(CliTest, LookupStopsOnAMissingOrForeignLibrary) {
    const Outcome missing = Run({"lookup", "--library", (dir_ / "none.dll").string(), "00-950"});
    EXPECT_EQ(missing.exit, cli::kExitLibrary);
    EXPECT_NE(
        missing.err.find("Brak pliku z danymi - ZORT.DLL Działanie programu zostanie przerwane!"),
        std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.out, "");

    test::WriteLibrary(dir_ / "other.dll", Strings({{0, "1.05 2006-01-15 OTHER1 *10001"}}));
    const Outcome foreign = Run({"lookup", "--library", (dir_ / "other.dll").string(), "00-950"});
    EXPECT_EQ(foreign.exit, cli::kExitLibrary);
    EXPECT_NE(foreign.err.find("Niewłaściwa biblioteka ZORT.DLL."), std::string::npos);

    // Present but not a library: stopped before any code, with the reason.
    std::ofstream(dir_ / "text.dll") << "not a library";
    const Outcome unreadable =
        Run({"lookup", "--json", "--library", (dir_ / "text.dll").string(), "00-950"});
    EXPECT_EQ(unreadable.exit, cli::kExitLibrary);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "zort-cli: " + (dir_ / "text.dll").string() +
                                  ": to nie jest obraz PE: brak sygnatury MZ\n");
}

TEST_F(CliTest, DumpAndBuildRoundTrip) {
    const std::string source = "# comment\n"
                               "\n"
                               "0\tnagłówek\n"
                               "17\ttab\\there \\\\ \\x01 \\uD800 😀\n"
                               "65535\t" +
                               std::string(241, 'x') + "\n";
    std::ofstream(dir_ / "source.txt") << source;
    ASSERT_EQ(
        Run({"build", (dir_ / "source.txt").string(), "-o", (dir_ / "built.dll").string()}).exit,
        cli::kExitOk);
    const Outcome dump = Run({"dump", (dir_ / "built.dll").string()});
    EXPECT_EQ(dump.exit, cli::kExitOk);
    EXPECT_EQ(dump.out, source.substr(source.find("0\t")));

    const Outcome ansi = Run({"dump", "--ansi", (dir_ / "built.dll").string()});
    EXPECT_EQ(ansi.out, "0\tnagłówek\n"
                        "17\ttab\\there \\\\ \\x01 ? ??\n"
                        "65535\t" +
                            std::string(240, 'x') + "\n");
    EXPECT_EQ(Run({"dump", (dir_ / "source.txt").string()}).exit, cli::kExitLibrary);
}

TEST_F(CliTest, BuildRejectsBadSourcesAndWritesNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"1\ta\n1\tb\n", "line 2: duplicate ID 1"},
        {"# c\n65536\tx\n", "line 2: ID 65536 is out of range"},
        {"1\tbad \\q\n", "line 1: unknown escape \\q"},
        {"1 no tab\n", "line 1: expected ID, a tab and the text"},
        {"-1\tx\n", "line 1: ID '-1' is not a number"},
    };
    std::ofstream(dir_ / "out.dll") << "previous";
    for (const auto& [source, expected] : cases) {
        std::ofstream(dir_ / "bad.txt") << source;
        const Outcome result =
            Run({"build", (dir_ / "bad.txt").string(), "-o", (dir_ / "out.dll").string()});
        EXPECT_EQ(result.exit, cli::kExitUsage) << source;
        EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
        EXPECT_EQ(test::ReadText(dir_ / "out.dll"), "previous");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}),
              3); // no temporaries left
}

} // namespace
} // namespace zort
