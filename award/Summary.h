#pragma once

#include "award/Tally.h"
#include "ham/Modes.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

// What every report of the diplomas shows, whatever its form (the writers
// are in report/): both diplomas' totals, overall and by province, the
// table by band and mode, each region's state and the contacts behind it.
namespace zort::award {

struct Count {
    std::size_t worked = 0; // worked or confirmed
    std::size_t confirmed = 0;
    std::size_t total = 0; // of the library (0 in the band and mode table)
};
// ZORT counts regions (their ZORT designators); POLSKA counts POLSKA
// designators.
struct Counts {
    Count zort;
    Count polska;
};

struct Summary {
    Counts overall;
    std::vector<std::pair<std::string, Counts>> provinces; // in Polish order
    std::vector<std::pair<std::string, Counts>> bands;     // longest band first
    std::vector<std::pair<ham::ModeGroup, Counts>> modes;  // CW, phone, digital
};
Summary Summarize(const Tally& tally);

// The library's regions in report order: by province, then county, in
// Polish order.
std::vector<const Region*> RegionsInOrder(const Places& places);

// A region's progress in the tally; nothing when no contact worked it.
const Progress* ProgressOf(const Tally& tally, const Region& region);

enum class State { Needed, Worked, Confirmed };
State StateOf(const Tally& tally, const Region& region);
// "potrzebny", "zrobiony", "potwierdzony": for people. A region is
// zrobiony when a contact worked it, potwierdzony when one is confirmed;
// only a confirmed region counts towards (is zaliczony for) the diploma.
std::string_view StateName(State state);
// "needed", "worked", "confirmed": for programs (JSON) and the page's styles.
std::string_view StateKey(State state);

// Which regions a report lists, after the totals it always begins with.
enum class RegionsListed { All, Needed, Worked };
bool Listed(RegionsListed listed, State state);

// Today's date where the program runs, as YYYY-MM-DD: the page's date.
std::string TodayDate();

// 20240501 as 2024-05-01, 2015 or 201500 as 20:15; what is no real day or
// time of day as it stands.
std::string ShownDate(const std::string& date);
std::string ShownTime(const std::string& time);

// A number with its noun in the Polish form the number takes: 1
// łączność, 2 łączności, 5 łączności; 1 dziennik, 3 dzienniki, 12
// dzienników (one, few, many).
std::string CountOf(std::uint64_t number, std::string_view one, std::string_view few,
                    std::string_view many);

// The stations of the logs with the contacts of each, when there are
// several: "SP9AAA (120 łączności), SP9BBB (1 łączność)".
std::string StationsText(const LogSpan& span);

// What became of the records, as one sentence: "Łączności w dzienniku: 44;
// liczone 38, pominięte 6 (stacje spoza Polski: 3, bez regionu: 3)."
std::string RecordCountsText(const RecordCounts& counts);

// A category's class and what the next one lacks, for people: "klasa
// brązowa; do srebrnej brakuje: D 3 z 7, F 5 z 7", "2 z 380 regionów, bez
// stopnia; do 100 brakuje 98".
std::string CategoryText(const DiplomaStanding& standing,
                         const DiplomaStanding::CategoryStanding& category);
// Its two parts, for a table's two columns: "klasa brązowa", and "do
// srebrnej brakuje: D 3 z 7" (empty when no class is above).
std::string CategoryReachedText(const DiplomaStanding& standing,
                                const DiplomaStanding::CategoryStanding& category);
std::string CategoryNextText(const DiplomaStanding& standing,
                             const DiplomaStanding::CategoryStanding& category);
// The class reached for programs: its key ("bronze", "none"), or for a
// diploma of regions the regions its level needs (0 for none).
std::string ClassKey(const DiplomaStanding& standing, std::optional<std::size_t> reached);
// "klasa srebrna", "stopień 200", "bez klasy".
std::string ClassWords(const DiplomaStanding& standing, std::optional<std::size_t> reached);

// A worked contact whose confirmation would gain: what it gives in each
// category, nearest gain (fewest confirmations lacking) first.
struct ToConfirm {
    Contact contact;
    std::vector<std::string> gains;
    std::size_t distance = 0;
};
std::vector<ToConfirm> ToConfirmList(const Tally& tally);

// What the rules left out, one sentence, or empty: "Zasady POLSKA
// pominęły: sprzed 1999-01-01: 2, przez satelitę: 1."
std::string ExcludedText(const DiplomaStanding& standing);

// Which confirmations counted: "Liczą się potwierdzenia: karty QSL
// (LoTW i eQSL tylko z --lotw, --eqsl)."
std::string ConfirmationsText(unsigned confirmations);

// A contact as every report shows it: call, date, time, band and mode, the
// parts the log lacks left out: "SP5ABC 2024-05-01 20:15 20m SSB".
std::string ContactText(const Contact& contact);
// What gave a region its state: the contact with the field that placed it,
// and the first contact too when a later one confirmed the region:
// "SP9MNO 2024-05-06 13:00 15m SSB (QTH); pierwsza łączność: SQ9XYZ
// 2024-05-02 08:00 40m CW (QTH)".
std::string ProgressText(const Progress& progress);

} // namespace zort::award
