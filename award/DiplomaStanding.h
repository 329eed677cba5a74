#pragma once

#include "award/DiplomaRules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// How far the logs have come in each category of one diploma under its
// rules: the class reached, what the next one lacks, the contacts to send
// with an application, and the contacts whose confirmation would gain
// most. Memory stays small whatever the log: each unit keeps only as many
// contacts as the highest class needs.
namespace zort::award {

class DiplomaStanding {
  public:
    // `units` are what the classes count, in designator order: the POLSKA
    // designators (a rules file that counts voivodeships) or the regions'
    // keys (one that counts regions). The rules must outlive the standing.
    DiplomaStanding(const DiplomaRules& rules, std::vector<std::string> units);

    const DiplomaRules& rules() const { return rules_; }
    const std::vector<std::string>& units() const { return units_; }

    // A contact a tally counts, in its unit; the rules decide whether it
    // counts here and in which categories. `again`: the same contact
    // counted before, now confirmed by another copy of it.
    void add(const Contact& contact, const std::string& unit, bool again = false);
    // The contacts the rules left out, by why.
    const std::map<DiplomaRules::Exclusion, std::uint64_t>& excluded() const { return excluded_; }

    // The units the contacts the rules count have worked and confirmed:
    // in all, on each band (ADIF's name) and in each mode group.
    struct Reach {
        std::set<std::string> worked, confirmed;
    };
    const Reach& reach() const { return reach_; }
    const std::map<std::string, Reach>& bandReach() const { return bandReach_; }
    const std::map<ham::ModeGroup, Reach>& modeReach() const { return modeReach_; }

    // What the class of that index needs: contacts in each unit, or units.
    std::size_t needed(std::size_t classIndex) const;

    // A unit short of a class: "R: 5 z 7".
    struct Short {
        std::string unit;
        std::size_t have = 0, need = 0;
    };
    struct CategoryStanding {
        const DiplomaRules::Category* category = nullptr;
        std::size_t contacts = 0;           // counted in it, confirmed or not
        std::optional<std::size_t> reached; // the highest class reached
        std::optional<std::size_t> next;    // the class after it, when there is one
        std::size_t confirmedUnits = 0;     // units with a confirmed contact
        std::vector<Short> shortOfNext;     // for voivodeships: each one short
        std::size_t missingForNext = 0;     // confirmations the next class lacks
    };
    // Each category with any contact, in the rules' order.
    std::vector<CategoryStanding> categories() const;
    CategoryStanding standingOf(const DiplomaRules::Category& category) const;

    // The application for a class of a category: in each unit the earliest
    // confirmed contacts (with different stations, unless the rules count
    // repeats) that reach the class, those `submitted` before credited and
    // left out; ordered by designator, band and date. `missing`: what the
    // class still lacks.
    struct Application {
        std::vector<std::pair<std::string, Contact>> rows; // unit, contact
        std::vector<Short> missing;
    };
    Application application(const DiplomaRules::Category& category, std::size_t classIndex,
                            const std::function<bool(const Contact&)>& submitted) const;

    // The worked contacts whose confirmation would add a unit or bring a
    // category's next class nearer, each with what it gives (the category,
    // its next class, and the unit: a voivodeship short of it, or a region
    // it lacks) and how far that class still is (confirmations lacking).
    struct Gain {
        Contact contact;
        const DiplomaRules::Category* category = nullptr;
        std::size_t nextClass = 0;
        Short unit; // a region's: have and need both 0
        std::size_t distance = 0;
    };
    std::vector<Gain> gains() const;

  private:
    struct Held {
        std::vector<Contact> confirmed, unconfirmed; // earliest first, at most keep_
    };
    std::size_t index(const DiplomaRules::Category& category) const;
    std::optional<std::size_t> unitIndex(const std::string& unit) const;
    void hold(std::vector<Contact>& list, const Contact& contact) const;

    const DiplomaRules& rules_;
    std::vector<std::string> units_;
    std::size_t keep_ = 1;
    bool distinct_ = false;               // one contact a station
    std::vector<std::vector<Held>> held_; // by category, by unit's index
    std::vector<std::size_t> contacts_;
    std::map<DiplomaRules::Exclusion, std::uint64_t> excluded_;
    Reach reach_;
    std::map<std::string, Reach> bandReach_;
    std::map<ham::ModeGroup, Reach> modeReach_;
};

} // namespace zort::award
