/*
 * Tallies contacts by category and unit under one diploma's rules, then answers what is reached
 * and what is lacking. add drops contacts of unknown units and those the rules exclude, notes the
 * units reached, and files the contact as confirmed or unconfirmed in each category that holds it,
 * where hold keeps short lists, earliest first. The queries only read those lists: standingOf
 * finds the class reached and the next one, gains builds on it through categories, and application
 * picks the contacts to send.
 */
#include "award/DiplomaStanding.h"

#include "ham/Bands.h"
#include "ham/Calls.h"
#include "support/Ascii.h"

#include <algorithm>
#include <set>

namespace zort::award {
namespace {

// One station whatever it worked as: SP9ABC, SP9ABC/P and SP9ABC/M alike.
// This runs for every contact in every category: the base call is the
// one the contact was read with.
bool SameStation(const Contact& a, const Contact& b) {
    auto of = [](const Contact& c) {
        return c.station.empty() ? ham::BaseCall(c.call) : c.station;
    };
    return a.station.empty() || b.station.empty() ? of(a) == of(b) : a.station == b.station;
}

} // namespace

DiplomaStanding::DiplomaStanding(const DiplomaRules& rules, std::vector<std::string> units)
    : rules_(rules), units_(std::move(units)),
      held_(rules.categories.size(), std::vector<Held>(units_.size())),
      contacts_(rules.categories.size(), 0) {
    // For regions keep_ stays 1 and distinct_ false, because one confirmed contact settles a
    // region. For provinces the lists must serve the most demanding class: with classes needing 1,
    // 3 and 7, keep_ becomes 7.
    if (rules_.counts == DiplomaRules::Counts::Provinces) {
        for (std::size_t i = 0; i < rules_.classes.size(); ++i)
            keep_ = std::max(keep_, needed(i));
        distinct_ = !rules_.repeatsCount;
    }
}

std::size_t DiplomaStanding::needed(std::size_t classIndex) const {
    const DiplomaRules::Class& level = rules_.classes.at(classIndex);
    // A library of fewer regions than a level asks has all it can give.
    if (rules_.counts == DiplomaRules::Counts::Regions)
        return level.every ? units_.size() : std::min(level.needed, units_.size());
    return level.needed;
}

std::size_t DiplomaStanding::index(const DiplomaRules::Category& category) const {
    // The position comes from the address, so the category must be an element of rules_.categories
    // itself; a copy of one would give a meaningless index.
    return static_cast<std::size_t>(&category - rules_.categories.data());
}

// Keeps the earliest contacts, at most keep_, one a station when repeats
// do not count.
void DiplomaStanding::hold(std::vector<Contact>& list, const Contact& contact) const {
    if (distinct_) {
        const auto same = std::find_if(list.begin(), list.end(), [&](const Contact& held) {
            return SameStation(held, contact);
        });
        if (same != list.end()) {
            // A station has at most one place in the list: a contact no earlier than the held one
            // changes nothing, an earlier one replaces it.
            if (!Earlier(contact, *same))
                return;
            list.erase(same);
        }
    }
    // A list that is full keeps only what comes before its last.
    if (list.size() >= keep_ && (keep_ == 0 || !Earlier(contact, list.back())))
        return;
    // upper_bound puts a contact behind those equally early, so the first added stays ahead. With
    // keep_ 2 and contacts of days 3 and 5 held, one of day 4 goes between them and day 5 is
    // dropped.
    list.insert(std::upper_bound(list.begin(), list.end(), contact, Earlier), contact);
    if (list.size() > keep_)
        list.pop_back();
}

std::optional<std::size_t> DiplomaStanding::unitIndex(const std::string& unit) const {
    // The binary search needs units_ in ascending string order, as the constructor's caller must
    // supply them.
    const auto found = std::lower_bound(units_.begin(), units_.end(), unit);
    if (found == units_.end() || *found != unit)
        return std::nullopt;
    return static_cast<std::size_t>(found - units_.begin());
}

void DiplomaStanding::add(const Contact& contact, const std::string& unit, bool again) {
    const auto u = unitIndex(unit);
    if (!u)
        return;
    if (const auto reason = rules_.excluded(contact)) {
        if (!again)
            ++excluded_[*reason];
        return;
    }
    auto reached = [&](Reach& reach) {
        reach.worked.insert(unit);
        if (contact.confirmed)
            reach.confirmed.insert(unit);
    };
    // Reach is noted before the categories are looked at, so a contact that fits no category still
    // counts here. The sets absorb a contact that comes again.
    reached(reach_);
    if (!contact.band.empty())
        reached(bandReach_[contact.band]);
    if (contact.group)
        reached(modeReach_[*contact.group]);
    for (const DiplomaRules::Category& category : rules_.categories) {
        if (!rules_.holds(category, contact))
            continue;
        const std::size_t i = index(category);
        if (!again)
            ++contacts_[i];
        Held& held = held_[i][*u];
        if (contact.confirmed) {
            hold(held.confirmed, contact);
            // Once a station is confirmed here, its waiting contacts leave the unconfirmed list.
            // This also removes the unconfirmed copy of a contact that comes again confirmed.
            std::erase_if(held.unconfirmed, [&](const Contact& waiting) {
                return !distinct_ || SameStation(waiting, contact);
            });
        } else if (distinct_
                       ? std::none_of(held.confirmed.begin(), held.confirmed.end(),
                                      [&](const Contact& c) { return SameStation(c, contact); })
                       : held.confirmed.empty()) {
            hold(held.unconfirmed, contact);
        }
    }
}

DiplomaStanding::CategoryStanding
DiplomaStanding::standingOf(const DiplomaRules::Category& category) const {
    CategoryStanding standing;
    standing.category = &category;
    const std::size_t i = index(category);
    standing.contacts = contacts_[i];
    auto have = [&](std::size_t u) { return held_[i][u].confirmed.size(); };
    for (std::size_t u = 0; u < units_.size(); ++u)
        standing.confirmedUnits += have(u) > 0;
    const bool provinces = rules_.counts == DiplomaRules::Counts::Provinces;
    // Classes are tried from the lowest, and the first one failed ends the search. For provinces
    // every unit must hold enough confirmed contacts: with classes needing 1 and 3, a single unit
    // holding 2 leaves the category at the first class.
    for (std::size_t c = 0; c < rules_.classes.size(); ++c) {
        bool reached = provinces || standing.confirmedUnits >= needed(c);
        for (std::size_t u = 0; provinces && u < units_.size(); ++u)
            reached = reached && have(u) >= needed(c);
        if (!reached)
            break;
        standing.reached = c;
    }
    const std::size_t next = standing.reached ? *standing.reached + 1 : 0;
    if (next >= rules_.classes.size())
        return standing;
    standing.next = next;
    if (!provinces) {
        // This cannot go below zero: next is the first class not reached, so confirmedUnits is
        // less than it needs.
        standing.missingForNext = needed(next) - standing.confirmedUnits;
        return standing;
    }
    for (std::size_t u = 0; u < units_.size(); ++u) {
        if (have(u) < needed(next)) {
            standing.shortOfNext.push_back({units_[u], have(u), needed(next)});
            standing.missingForNext += needed(next) - have(u);
        }
    }
    return standing;
}

std::vector<DiplomaStanding::CategoryStanding> DiplomaStanding::categories() const {
    std::vector<CategoryStanding> standings;
    for (const DiplomaRules::Category& category : rules_.categories) {
        if (contacts_[index(category)] > 0)
            standings.push_back(standingOf(category));
    }
    return standings;
}

DiplomaStanding::Application
DiplomaStanding::application(const DiplomaRules::Category& category, std::size_t classIndex,
                             const std::function<bool(const Contact&)>& submitted) const {
    Application application;
    const std::size_t i = index(category);
    const std::size_t need = needed(classIndex);
    // A contact submitted before fills a place towards the class without being listed. With an
    // empty submitted function everything taken goes to rows.
    auto take = [&](const std::string& unit, const Contact& contact, std::size_t& credited) {
        if (submitted && submitted(contact))
            ++credited;
        else
            application.rows.emplace_back(unit, contact);
    };
    if (rules_.counts == DiplomaRules::Counts::Provinces) {
        for (std::size_t u = 0; u < units_.size(); ++u) {
            std::size_t credited = 0, listed = 0;
            // The loop stops at the need, credited contacts included: with need 3, four contacts
            // held and the first submitted before, rows gains the second and third, and the fourth
            // is left out.
            for (const Contact& contact : held_[i][u].confirmed) {
                if (credited + listed >= need)
                    break;
                const std::size_t before = application.rows.size();
                take(units_[u], contact, credited);
                listed += application.rows.size() - before;
            }
            if (credited + listed < need)
                application.missing.push_back({units_[u], credited + listed, need});
        }
    } else {
        // The regions whose confirmation came first reach the level first.
        std::vector<std::pair<std::string, const Contact*>> regions;
        for (std::size_t u = 0; u < units_.size(); ++u) {
            if (!held_[i][u].confirmed.empty())
                regions.emplace_back(units_[u], &held_[i][u].confirmed.front());
        }
        // Stable, so regions with equally early contacts stay in the order of units_. The pointers
        // refer into held_, which this const method leaves alone.
        std::stable_sort(regions.begin(), regions.end(), [](const auto& a, const auto& b) {
            return Earlier(*a.second, *b.second);
        });
        std::size_t credited = 0;
        for (const auto& [unit, contact] : regions) {
            if (credited + application.rows.size() >= need)
                break;
            take(unit, *contact, credited);
        }
        if (credited + application.rows.size() < need)
            application.missing.push_back({"", credited + application.rows.size(), need});
    }
    std::stable_sort(application.rows.begin(), application.rows.end(),
                     [](const auto& a, const auto& b) {
                         if (a.first != b.first)
                             return a.first < b.first;
                         if (ham::BandRank(a.second.band) != ham::BandRank(b.second.band))
                             return ham::BandRank(a.second.band) < ham::BandRank(b.second.band);
                         return Earlier(a.second, b.second);
                     });
    return application;
}

std::vector<DiplomaStanding::Gain> DiplomaStanding::gains() const {
    std::vector<Gain> gains;
    for (const CategoryStanding& standing : categories()) {
        if (!standing.next)
            continue;
        const auto& held = held_[index(*standing.category)];
        if (rules_.counts == DiplomaRules::Counts::Provinces) {
            for (const Short& s : standing.shortOfNext) {
                const auto& waiting = held[*unitIndex(s.unit)].unconfirmed;
                // Only as many contacts as the unit lacks are offered: with 5 held, 7 needed and 4
                // waiting, the two earliest.
                for (std::size_t n = 0; n < waiting.size() && n < s.need - s.have; ++n)
                    gains.push_back({waiting[n], standing.category, *standing.next, s,
                                     standing.missingForNext});
            }
            continue;
        }
        // Any region without a confirmed contact brings the class one nearer, so each such region
        // offers its earliest waiting contact, even when there are more of them than the class
        // lacks.
        for (std::size_t u = 0; u < units_.size(); ++u) {
            const Held& contacts = held[u];
            if (contacts.confirmed.empty() && !contacts.unconfirmed.empty())
                gains.push_back({contacts.unconfirmed.front(),
                                 standing.category,
                                 *standing.next,
                                 {units_[u], 0, 0},
                                 standing.missingForNext});
        }
    }
    return gains;
}

} // namespace zort::award
