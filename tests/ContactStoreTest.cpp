// Contacts kept outside memory come back whole and in order, however many
// and whatever their texts hold.
#include "award/ContactStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zort::award {
namespace {

// A contact whose every text holds what a log may: separators of the
// store's own form, line breaks, Polish letters, nothing at all.
std::pair<Contact, Unplaced> Entry(std::uint64_t n) {
    // The same n must give the same contact each time, since the test calls this once to store and
    // again to compare.
    Contact contact;
    contact.call = "SP9" + std::to_string(n);
    contact.date = "20240501";
    // Even numbers get an empty time, so empty and filled texts alternate in the store.
    contact.time = n % 2 ? "1200" : "";
    contact.band = "20m";
    contact.mode = "FT8";
    // Quotes, a colon, a line break and non-ASCII letters in one text; the number at its end makes
    // it differ for each contact.
    contact.file = "dziennik: \"łódź\"\n" + std::to_string(n);
    contact.record = n;
    contact.source = "GRIDSQUARE";
    contact.address = "ul. Długa 5;\n31-000 Kraków";
    contact.qslVia = "SP9PZK";
    contact.clue = Clue::Locator;
    contact.share = 93;
    contact.confirmed = n % 3 == 0;
    contact.group = ham::ModeGroup::Digital;
    Unplaced unplaced;
    // 0, 5, 10 and so on get BadDate; the placement below is filled in either way.
    unplaced.why = n % 5 == 0 ? Unplaced::Why::BadDate : Unplaced::Why::Placement;
    Placement& p = unplaced.placement;
    p.province = "małopolskie";
    p.candidates = {"KR", "KK"};
    p.source = ClueRead{Clue::Locator, "GRIDSQUARE", "KO00AR"};
    // Copies the source set just above, so that line has to come first: dereferencing an empty
    // optional is undefined.
    p.agreed = {*p.source, {Clue::State, "STATE", "M"}};
    p.conflict.emplace(ClueRead{Clue::State, "STATE", "M"}, ClueRead{Clue::Town, "QTH", "1:2"});
    // One dead clue with an empty detail list and, next, one with two entries, so both list
    // lengths have to survive.
    p.dead.push_back({{Clue::Cnty, "CNTY", "KQ04"}, Dead::Unknown, {}});
    p.dead.push_back({{Clue::Town, "QTH", "Dąbrowa"}, Dead::DistrictOnly, {"WA", "KR"}});
    p.stationCall = "SP9ABC";
    p.stationDate = "2023-05-01";
    return {contact, unplaced};
}

// Fills a fresh store for each count, then reads it back once and compares every contact with a
// newly built one.
TEST(ContactStore, GivesBackEveryContactInOrderPastMemory) {
    // With 0 the callback must not run at all.
    for (const std::uint64_t count : {0u, 1u, 3u, 5000u}) { // 5000 go past the memory batch
        ContactStore store;
        for (std::uint64_t n = 0; n < count; ++n) {
            const auto [contact, unplaced] = Entry(n);
            ASSERT_TRUE(store.put(contact, unplaced));
        }
        EXPECT_EQ(store.size(), count);
        std::uint64_t seen = 0;
        ASSERT_TRUE(store.forEach([&](const Contact& contact, const Unplaced& unplaced) {
            // The expected contact comes from the position in the reading, not from the contact
            // read, so a swap shows: were contact 2 handed back second, its call SP92 would be
            // compared with SP91.
            const auto [wanted, wantedUnplaced] = Entry(seen++);
            EXPECT_EQ(contact.call, wanted.call);
            EXPECT_EQ(contact.time, wanted.time);
            EXPECT_EQ(contact.file, wanted.file);
            EXPECT_EQ(contact.record, wanted.record);
            EXPECT_EQ(contact.address, wanted.address);
            EXPECT_EQ(contact.qslVia, "SP9PZK");
            EXPECT_EQ(contact.clue, Clue::Locator);
            EXPECT_EQ(contact.share, 93u);
            EXPECT_EQ(contact.confirmed, wanted.confirmed);
            EXPECT_EQ(contact.group, ham::ModeGroup::Digital);
            EXPECT_EQ(unplaced.why, wantedUnplaced.why);
            const Placement& p = unplaced.placement;
            // Entry never sets the region key, so it has to come back empty and not as some
            // default value.
            EXPECT_FALSE(p.regionKey);
            EXPECT_EQ(p.province, "małopolskie");
            EXPECT_EQ(p.candidates, (std::vector<std::string>{"KR", "KK"}));
            EXPECT_EQ(p.source, (ClueRead{Clue::Locator, "GRIDSQUARE", "KO00AR"}));
            // Guards the index below. A failed ASSERT inside the lambda returns from that one call
            // only, so the reading itself goes on.
            ASSERT_EQ(p.agreed.size(), 2u);
            EXPECT_EQ(p.agreed[1], (ClueRead{Clue::State, "STATE", "M"}));
            ASSERT_TRUE(p.conflict);
            // The colon inside the value must not split it.
            EXPECT_EQ(p.conflict->second, (ClueRead{Clue::Town, "QTH", "1:2"}));
            ASSERT_EQ(p.dead.size(), 2u);
            EXPECT_EQ(p.dead[1].why, Dead::DistrictOnly);
            EXPECT_EQ(p.dead[1].detail, (std::vector<std::string>{"WA", "KR"}));
            EXPECT_EQ(p.stationDate, "2023-05-01");
        }));
        // Catches contacts missing from the end, which the comparisons inside the callback cannot
        // notice because they run only for contacts handed back.
        EXPECT_EQ(seen, count);
    }
}

} // namespace
} // namespace zort::award
