/*
 * Builds JSON objects for codes, regions, contacts and the award, and writes the award's records
 * one a line. WalkAward drives JsonParts, whose overrides turn parts into objects with a `type`
 * key and pass them to line(), while WriteToConfirmJson builds its own from the same JsonContact.
 * Both send their text through JsonLine. Several keys appear only when they have a value, so a
 * reader has to test for them. Json sorts its keys, so the order of the assignments below doesn't
 * affect the output.
 */
#include "report/Json.h"
#include "ham/Modes.h"
#include "report/AwardWalk.h"
#include "report/Words.h"

#include <ostream>

namespace zort::report {
namespace {

using award::Contact;
using award::Count;
using award::Counts;
using award::State;

// Without `total` the key is left out, not set to zero: summary and province records carry it,
// band and mode records don't.
Json JsonCount(const Count& count, bool total) {
    Json object = {{"worked", count.worked}, {"confirmed", count.confirmed}};
    if (total)
        object["total"] = count.total;
    return object;
}

// The shared base of contact records. WriteToConfirmJson and unresolved() add a `type` and their
// own keys to the object it returns, while region() nests it as it is. Seven keys are there for
// every contact, the rest depend on the contact.
Json JsonContact(const Contact& contact) {
    Json object = {{"call", contact.call},
                   {"date", ShownDate(contact.date)},
                   {"time", ShownTime(contact.time)},
                   {"band", contact.band},
                   {"mode", contact.mode},
                   {"record", contact.record},
                   {"source", contact.source}};
    if (!contact.file.empty())
        object["file"] = contact.file;
    if (!contact.code.empty())
        object["code"] = contact.code;
    // Tied to `source` rather than to the clue itself: a contact with no source gets no `clue`
    // key, though `source` is still written, as an empty string.
    if (!contact.source.empty())
        object["clue"] = award::ClueName(contact.clue);
    if (contact.share > 0)
        object["share"] = contact.share;
    // Both forms of `via` read viaCall, and the key it is stored under tells them apart: `call`
    // for a Station clue, `callbook` for a Callbook clue. Other clues get no `via`.
    if (contact.clue == award::Clue::Station)
        object["via"] = {{"call", contact.viaCall}, {"date", contact.viaDate}};
    if (contact.clue == award::Clue::Callbook)
        object["via"] = {{"callbook", contact.viaCall}, {"date", contact.viaDate}};
    return object;
}

} // namespace

std::string JsonLine(const Json& object) {
    // The -1 keeps the object on one line, which JSON Lines needs, and false leaves Polish letters
    // as UTF-8 instead of escapes. The default error handler would throw on a broken byte and end
    // the report there; replace lets the record through.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json JsonOf(const Line& line) {
    Json object = {{"code", line.text}, {"status", StatusName(line.answer)}};
    if (line.number > 0)
        object["line"] = line.number;
    if (!line.source.empty())
        object["file"] = line.source;
    // For any other status the values are absent, not null, so a reader has to look at `status`
    // first.
    if (line.answer == Answer::Found) {
        const Region& r = line.result;
        object["zort"] = r.zortDesignator;
        object["polska"] = r.polskaDesignator;
        object["province"] = r.provinceName;
        object["county"] = r.countyName;
        object["localities"] = r.localities;
        if (!line.also.empty()) {
            Json also = Json::array();
            for (const Region& region : line.also)
                also.push_back({{"county", region.countyName},
                                {"province", region.provinceName},
                                {"zort", region.zortDesignator},
                                {"polska", region.polskaDesignator}});
            object["also"] = std::move(also);
        }
    }
    return object;
}

Json JsonOf(const FoundRegion& found) {
    Json codes = Json::array();
    // Called with one span at a time, so that each element of `codes` stands for one span and not
    // for all of them joined.
    for (const auto& span : found.codes)
        codes.push_back(CodeSpans({span}, ""));
    Json object = {{"match", found.match},
                   {"kind", KindName(found.kind)},
                   {"whole_word", found.wholeWord},
                   {"zort", found.region.zortDesignator},
                   {"polska", found.region.polskaDesignator},
                   {"province", found.region.provinceName},
                   {"county", found.region.countyName},
                   {"codes", std::move(codes)}};
    if (!found.gmina.empty())
        object["gmina"] = found.gmina;
    return object;
}

namespace {

// The award for programs: each part as JSON Lines objects.
class JsonParts : public AwardParts {
  public:
    explicit JsonParts(std::ostream& out) : out_(out) {}

    void span(const award::LogSpan&) override {}
    void totals(const award::Counts& overall) override {
        for (const auto& [diploma, count] :
             {std::pair{"ZORT", overall.zort}, {"POLSKA", overall.polska}}) {
            Json object = JsonCount(count, true);
            object["type"] = "summary";
            object["diploma"] = diploma;
            // Measured against worked, not confirmed: a total of 380 with 120 worked gives 260,
            // however many of the 120 are confirmed.
            object["needed"] = count.total - count.worked;
            line(object);
        }
    }
    void records(const award::RecordCounts& records, const award::LogSpan& span,
                 unsigned) override {
        // Contacts counted by state only are part of `counted` and also shown apart: 90 placed and
        // 5 by state only give 95 and 5. `skipped` is a nested object with one key a reason.
        line({{"type", "records"},
              {"read", records.read},
              {"counted", records.placed + records.byStateOnly},
              {"counted_by_state_only", records.byStateOnly},
              {"skipped",
               {{"foreign", records.foreign},
                {"unconfirmed", records.unconfirmed},
                {"other_band", records.otherBand},
                {"other_mode", records.otherMode},
                {"other_station", records.otherStation},
                {"bad_date", records.badDate},
                {"unresolved", records.unresolved}}},
              {"stations", span.stations},
              {"first_date", ShownDate(span.firstDate)},
              {"last_date", ShownDate(span.lastDate)}});
    }
    void provinces(const std::vector<std::pair<std::string, Counts>>& rows) override {
        for (const auto& [province, c] : rows) {
            Json object = BothCounts(c, true);
            object["type"] = "province";
            object["province"] = province;
            line(object);
        }
    }
    void bandsAndModes(const std::vector<std::pair<std::string, Counts>>& bands,
                       const std::vector<std::pair<ham::ModeGroup, Counts>>& modes) override {
        for (const auto& [band, c] : bands) {
            Json object = BothCounts(c, false);
            object["type"] = "band";
            object["band"] = band;
            line(object);
        }
        for (const auto& [mode, c] : modes) {
            Json object = BothCounts(c, false);
            object["type"] = "mode";
            object["mode"] = ham::ModeGroupName(mode);
            line(object);
        }
    }
    void categories(const std::vector<award::DiplomaStanding>& standings) override {
        for (const award::DiplomaStanding& standing : standings) {
            for (const auto& category : standing.categories())
                line(CategoryObject(standing, category));
        }
    }
    void toConfirm(const std::vector<award::ToConfirm>&) override {}
    // `worked` is true for a confirmed region too, since it only tests that the state isn't
    // Needed, so a reader adding up the two flags counts such a region twice.
    void region(const Region& region, State state, const award::Progress* progress) override {
        Json object = {{"type", "region"},
                       {"zort", region.zortDesignator},
                       {"polska", region.polskaDesignator},
                       {"province", region.provinceName},
                       {"county", region.countyName},
                       {"state", StateKey(state)},
                       {"worked", state != State::Needed},
                       {"confirmed", state == State::Confirmed}};
        // A region with progress gets, besides `first`, exactly one of two keys:
        // `first_confirmed`, or `unconfirmed` with the contacts kept for it. Starting from
        // Json::array() makes an empty list come out as [] instead of null.
        if (progress) {
            object["first"] = JsonContact(*progress->worked);
            if (progress->confirmed) {
                object["first_confirmed"] = JsonContact(*progress->confirmed);
            } else {
                Json contacts = Json::array();
                for (const Contact& contact : progress->unconfirmed)
                    contacts.push_back(JsonContact(contact));
                object["unconfirmed"] = std::move(contacts);
            }
        }
        line(object);
    }
    void unresolvedCount(std::uint64_t) override {}
    void unresolved(const Contact& contact, const award::Unplaced& unplaced,
                    const std::string& reason) override {
        Json object = JsonContact(contact);
        object["type"] = "unresolved";
        object["reason"] = reason;
        // The regions its clues leave, and the voivodeship when they share one.
        object["candidates"] = unplaced.placement.candidates;
        if (unplaced.placement.province)
            object["province"] = *unplaced.placement.province;
        line(object);
    }
    bool writing() const override { return static_cast<bool>(out_); }

  private:
    static Json BothCounts(const Counts& counts, bool total) {
        return Json{{"zort", JsonCount(counts.zort, total)},
                    {"polska", JsonCount(counts.polska, total)}};
    }
    // The shape follows what the diploma counts. For Regions, `class` is a number read from the
    // class key, `next` comes from needed() and `missing` is a single value; otherwise `class` and
    // `next` are class keys and `missing` is an array with have and need for each unit that falls
    // short.
    static Json CategoryObject(const award::DiplomaStanding& standing,
                               const award::DiplomaStanding::CategoryStanding& category) {
        Json object = {{"type", "category"},
                       {"diploma", standing.rules().diploma},
                       {"category", category.category->name},
                       {"contacts", category.contacts},
                       {"confirmed_units", category.confirmedUnits}};
        const bool regions = standing.rules().counts == award::DiplomaRules::Counts::Regions;
        const std::string key = ClassKey(standing, category.reached);
        // std::stoul throws on text with no number at its start, so ClassKey has to give a number
        // for whatever `reached` holds when the diploma counts Regions.
        if (regions)
            object["class"] = std::stoul(key);
        else
            object["class"] = key;
        // With no class above, `next` is null and `missing` is left out.
        if (!category.next) {
            object["next"] = nullptr;
        } else if (regions) {
            object["next"] = standing.needed(*category.next);
            object["missing"] = category.missingForNext;
        } else {
            object["next"] = standing.rules().classes[*category.next].key;
            Json missing = Json::array();
            for (const auto& s : category.shortOfNext)
                missing.push_back({{"unit", s.unit}, {"have", s.have}, {"need", s.need}});
            object["missing"] = std::move(missing);
        }
        return object;
    }
    void line(const Json& object) { out_ << JsonLine(object) << "\n"; }

    std::ostream& out_;
};

} // namespace

Result<void> WriteAwardJson(std::ostream& out, award::Tally& tally, award::RegionsListed listed) {
    JsonParts parts(out);
    return WalkAward(tally, listed, Detail::Full, parts);
}

Result<void> WriteToConfirmJson(std::ostream& out, const award::Tally& tally) {
    for (const award::ToConfirm& entry : award::ToConfirmList(tally)) {
        Json object = JsonContact(entry.contact);
        object["type"] = "to-confirm";
        object["qsl_sent"] = entry.contact.qslSent;
        object["gains"] = GainTexts(entry, tally.places());
        // The region's keys appear only when the library holds it. `zort` takes the map's own key,
        // the one regionKey was matched against.
        if (const auto region = tally.places().regions().find(entry.contact.regionKey);
            region != tally.places().regions().end()) {
            object["zort"] = region->first;
            object["county"] = region->second.countyName;
            object["province"] = region->second.provinceName;
        }
        if (!entry.contact.qslVia.empty())
            object["qsl_via"] = entry.contact.qslVia;
        if (!entry.contact.address.empty())
            object["address"] = entry.contact.address;
        object["distance"] = entry.distance;
        out << JsonLine(object) << "\n";
    }
    // Tested once at the end, as the stream keeps its failed state through later writes.
    return out ? Result<void>() : Result<void>(Error{ErrorKind::CannotWrite, {}});
}

} // namespace zort::report
