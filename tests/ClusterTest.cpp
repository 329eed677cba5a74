#include "live/ClusterClient.h"
#include "live/ClusterSpot.h"
#include "live/Reconnect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zort::live {
namespace {

using namespace std::chrono_literals;

TEST(ClusterSpots, EachServersForm) {
    struct Case {
        const char* line;
        const char* spotter;
        double kHz;
        const char* call;
        const char* comment;
        const char* time;
        bool skimmer;
    };
    const Case cases[] = {
        // DXSpider, with its columns, CR LF and two bells.
        {"DX de SP9ABC:    14025.0  SP5XYZ       CW 599 ZORT KK               1234Z\a\a\r\n",
         "SP9ABC", 14025.0, "SP5XYZ", "CW 599 ZORT KK", "1234Z", false},
        // DXSpider with the spotter's square after the time.
        {"DX de DL1ABC:     7012.5  SQ9KLM       tnx qso                        0815Z JO62\r\n",
         "DL1ABC", 7012.5, "SQ9KLM", "tnx qso", "0815Z", false},
        // A skimmer of the Reverse Beacon Network.
        {"DX de OH6BG-#:  14025.9  SP5XYZ       CW    12 dB  22 WPM  CQ      1234Z\r\n", "OH6BG-#",
         14025.9, "SP5XYZ", "CW 12 dB 22 WPM CQ", "1234Z", true},
        // A long spotter that pushes the frequency against the colon.
        {"DX de SP9ABC/MM-2:14074.0 sp5xyz/p FT8 -10dB 1200Z", "SP9ABC/MM-2", 14074.0, "SP5XYZ/P",
         "FT8 -10dB", "1200Z", false},
        // CC Cluster's CC11 form, with the fields after the spotter.
        {"CC11^14025.0^SP5XYZ^ 3-Jan-2027^1234Z^CW 599^SP9ABC^291^269^^^^\r\n", "SP9ABC", 14025.0,
         "SP5XYZ", "CW 599", "1234Z", false},
        // A comment in Windows-1250 comes back as UTF-8.
        {"DX de SP9ABC:     3550.0  SP5XYZ       pow. \xb3owicki                 1234Z", "SP9ABC",
         3550.0, "SP5XYZ", "pow. \xc5\x82owicki", "1234Z", false},
        // No time at all.
        {"DX de SP9ABC: 14025.0 SP5XYZ", "SP9ABC", 14025.0, "SP5XYZ", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto spot = ReadSpot(c.line);
        ASSERT_TRUE(spot);
        EXPECT_EQ(spot->spotter, c.spotter);
        EXPECT_DOUBLE_EQ(spot->kHz, c.kHz);
        EXPECT_EQ(spot->call, c.call);
        EXPECT_EQ(spot->comment, c.comment);
        EXPECT_EQ(spot->time, c.time);
        EXPECT_EQ(spot->skimmer, c.skimmer);
    }
}

TEST(ClusterSpots, LinesThatAreNoSpots) {
    for (const char* line : {
             "login: ", "SP9ZZZ de SR9DXC  3-Jan-2027 1234Z dxspider >",
             "To ALL de SP9ABC: anybody on 6m?",
             "WWV de VE7CC <18>:   SFI=150, A=5, K=1, No Storms -> No Storms",
             "DX de SP9ABC:    abc  SP5XYZ  1234Z",       // no frequency
             "DX de SP9ABC:    14025.0  599  1234Z",      // no call
             "DX de SP9ABC    14025.0  SP5XYZ  1234Z",    // no colon
             "DX de :    14025.0  SP5XYZ  1234Z",         // no spotter
             "CC11^14025.0^SP5XYZ^3-Jan-2027^1234Z^CW",   // cut before the spotter
             "CC11^-5^SP5XYZ^3-Jan-2027^1234Z^CW^SP9ABC", // no frequency
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ReadSpot(line));
    }
}

TEST(ClusterSpots, WrittenInDxSpidersColumns) {
    Spot spot;
    spot.spotter = "SP9ABC";
    spot.kHz = 14025.0;
    spot.call = "SP5XYZ";
    spot.comment = "KK nowy region CW 599";
    spot.time = "1234Z";
    const std::string line = SpotLine(spot);
    EXPECT_EQ(line,
              "DX de SP9ABC:    14025.0  SP5XYZ       KK nowy region CW 599          1234Z\r\n");
    // Read back as any spot.
    const auto back = ReadSpot(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->call, "SP5XYZ");
    EXPECT_EQ(back->comment, "KK nowy region CW 599");
    // A comment past its 30 columns is cut; the time stays where it is.
    spot.comment = std::string(40, 'x');
    EXPECT_EQ(SpotLine(spot).substr(69), " 1234Z\r\n");
}

TEST(ClusterSpots, ModeFromTheCommentElseTheBandPlan) {
    struct Case {
        double kHz;
        const char* comment;
        const char* mode; // empty: none
    };
    const Case cases[] = {
        {14074.0, "FT8 -10 dB", "FT8"},
        {14250.0, "cw 599", "CW"},
        {14025.0, "tnx qso", "CW"},
        {14150.0, "", "PHONE"},
        {7074.0, "", "DIGI"},
        {3573.0, "", "DIGI"},
        {7150.0, "599 ZORT KK", "PHONE"},
        {50313.0, "", "DIGI"},
        {144300.0, "", ""},
        {10136.0, "JT65 up", "JT65"},
        {21300.0, "RTTY contest", "RTTY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        Spot spot;
        spot.kHz = c.kHz;
        spot.comment = c.comment;
        const auto mode = ModeOfSpot(spot);
        EXPECT_EQ(mode ? mode->name : "", c.mode);
    }
}

TEST(ClusterSpots, CountyReferencesInComments) {
    struct Case {
        const char* comment;
        const char* reference; // empty: none
    };
    const Case cases[] = {
        {"CW 599 ZORT KK", "KK"},
        {"ZORT:kz tnx", "KZ"},
        {"zort-SK", "SK"},
        {"pow. tatrzański", "tatrzański"},
        {"pow.KZ", "KZ"},
        {"POWIAT krakowski up 2", "krakowski"},
        {"CNTY=KK", "KK"},
        {"POWER 100W", ""},
        {"ZORT", ""},
        {"ZORT KKK", ""},
        {"SPFF-0001 POTA", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        const auto reference = CountyReferenceIn(c.comment);
        EXPECT_EQ(reference.value_or(""), c.reference);
    }
}

TEST(ClusterSessions, LogsInAtThePromptAndReadsSpots) {
    ClusterSession session("SP9ZZZ");
    // Telnet's option talk first, then DXSpider's prompt without a line end.
    auto heard = session.take("\xff\xfb\x01\xff\xfd\x03\xff\xfa\x18\x01\xff\xf0Welcome\r\nlog");
    EXPECT_EQ(heard.reply, "");
    heard = session.take("in: ");
    EXPECT_EQ(heard.reply, "SP9ZZZ\r\n");
    EXPECT_TRUE(session.loggedIn());
    heard =
        session.take("Hello\r\nDX de SP9ABC:    14025.0  SP5XYZ       CW     1234Z\a\r\nDX de SP9");
    EXPECT_EQ(heard.reply, "");
    ASSERT_EQ(heard.spots.size(), 1u);
    EXPECT_EQ(heard.spots[0].call, "SP5XYZ");
    // The rest of a spot cut between two reads.
    heard = session.take("ABC:    7025.0  SQ9KLM   1235Z\r\n");
    ASSERT_EQ(heard.spots.size(), 1u);
    EXPECT_EQ(heard.spots[0].call, "SQ9KLM");
    EXPECT_FALSE(session.refusal());
}

TEST(ClusterSessions, CcClustersPromptAndANodeThatAsksNothing) {
    ClusterSession asks("SP9ZZZ");
    EXPECT_EQ(asks.take("CC Cluster\r\nPlease enter your call:").reply, "SP9ZZZ\r\n");
    ClusterSession silent("SP9ZZZ");
    EXPECT_EQ(silent.take("").reply, "");
    EXPECT_EQ(silent.unprompted(), "SP9ZZZ\r\n");
    EXPECT_EQ(silent.unprompted(), "");
}

TEST(ClusterSessions, RefusalsAndDrops) {
    ClusterSession refused("SP9ZZZ");
    refused.take("login: ");
    refused.take("Sorry SP9ZZZ is an invalid callsign\r\n");
    ASSERT_TRUE(refused.refusal());
    EXPECT_EQ(*refused.refusal(), "„Sorry SP9ZZZ is an invalid callsign”");
    // A password is never sent.
    ClusterSession password("SP9ZZZ");
    password.take("login: ");
    password.take("password: ");
    EXPECT_TRUE(password.passwordAsked());
    // Words before the login, and after spots came, are no refusal.
    ClusterSession motd("SP9ZZZ");
    motd.take("Sorry for the downtime\r\nlogin: ");
    motd.take("DX de SP9ABC: 14025.0 SP5XYZ 1234Z\r\nsorry, going down\r\n");
    EXPECT_FALSE(motd.refusal());
}

TEST(ClusterSessions, OverlongLinesAndUnreadSpotsAreCounted) {
    ClusterSession session("SP9ZZZ");
    session.take("login: ");
    auto heard = session.take(std::string(5000, 'x'));
    EXPECT_EQ(heard.dropped, 0u);
    heard = session.take(std::string(5000, 'x') + "\r\nDX de SP9ABC: nonsense\r\n" +
                         "DX de SP9ABC: 14025.0 SP5XYZ 1234Z\r\n");
    EXPECT_EQ(heard.dropped, 2u);
    EXPECT_EQ(heard.spots.size(), 1u);
}

TEST(Reconnects, SoonThenLessOftenAndThreeAMinuteAtMost) {
    Reconnect plan;
    const auto start = Reconnect::Clock::time_point{} + 1h;
    // Drops in a row: 2 s, then 10 s, then 30 s each.
    plan.attempted(start);
    auto next = plan.next(start);
    EXPECT_EQ(next - start, 2s);
    plan.attempted(next);
    auto after = plan.next(next);
    EXPECT_EQ(after - next, 10s);
    plan.attempted(after);
    // Three attempts at 0, 2 and 12 s: the fourth waits for the first to
    // be a minute old, here later than 30 s.
    EXPECT_EQ(plan.next(after) - start, 60s);
    // A connection that held starts again from 2 s, still three a minute.
    Reconnect held;
    for (const auto at : {0s, 3s, 6s}) {
        held.attempted(start + at);
        held.held();
    }
    EXPECT_EQ(held.next(start + 7s) - start, 60s);
    EXPECT_EQ(held.next(start + 100s) - (start + 100s), 10s);
}

} // namespace
} // namespace zort::live
