#pragma once

#include "adif/Fields.h"
#include "award/Places.h"
#include "ham/Modes.h"
#include "support/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A diploma's rules as one readable file (log/rules/*.txt, shipped beside
// the programs as zasady-polska.txt and zasady-zort.txt, and built into
// them): which contacts count, its categories, and the classes reached in
// each.
namespace zort::award {

struct DiplomaRules {
    // What a class counts: in each voivodeship (POLSKA designator) so many
    // contacts, or so many regions.
    enum class Counts { Provinces, Regions };
    struct Category {
        std::string name;                   // MIXED, PHONE, CW, DIGI, 40M …
        std::optional<ham::ModeGroup> mode; // a mode group's category
        std::string band;                   // a band's, lower case
    };
    struct Class {
        std::string key;    // basic, bronze …; 100, all
        std::size_t needed; // contacts in each voivodeship, or regions
        bool every = false; // every region of the library
        std::string name;   // "srebrna"
        std::string toName; // "srebrnej", as in "do srebrnej"
    };

    std::string diploma; // POLSKA, ZORT
    Counts counts = Counts::Provinces;
    std::string since;                          // YYYYMMDD; empty for any date
    std::vector<std::string> excludedPropModes; // upper case
    bool crossBandExcluded = false;
    unsigned confirmations = adif::kQsl;
    bool repeatsCount = false;
    std::vector<Category> categories;
    std::vector<Class> classes; // lowest first

    // A rules file, in UTF-8 (with or without a byte order mark) or in
    // Windows-1250; errors (CannotRead) as "NAME, wiersz N: why".
    [[nodiscard]] static Result<DiplomaRules> Parse(std::string_view bytes,
                                                    const std::string& name);
    // The rules that come with the program.
    static const DiplomaRules& Polska();
    static const DiplomaRules& Zort();

    // Why a contact does not count under these rules, or nothing when it
    // counts: no date, a date before the start, a PROP_MODE left out (by
    // satellite, by repeater or another, named), two bands.
    struct Exclusion {
        enum class Kind { NoDate, Before, PropMode, CrossBand };
        Kind kind;
        std::string value; // the start date (YYYYMMDD), or the PROP_MODE
        friend auto operator<=>(const Exclusion&, const Exclusion&) = default;
    };
    std::optional<Exclusion> excluded(const Contact& contact) const;
    // The category of that name (any case), or nothing.
    const Category* category(std::string_view name) const;
    bool holds(const Category& category, const Contact& contact) const;
};

// The texts of the rules files the program is built with.
extern const std::string_view kPolskaRulesText;
extern const std::string_view kZortRulesText;

} // namespace zort::award
