#pragma once

#include "award/Chase.h"
#include "award/Summary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The award's report in Polish words: every sentence the reports say of
// the numbers and kinds the award gives, and the one rule of the Polish
// plural. Whatever the form (text, JSON, CSV, the page), its words come
// from here.
namespace zort::report {

// What the reader of a report can do to change it, as the program that
// shows it says it: zort-cli names its options, the window its own
// controls. An empty text says nothing.
struct Audience {
    std::string maker; // who made the page: "zort-cli award"
    // After the confirmations counted, what lets those that do not count
    // count: "LoTW i eQSL tylko z --lotw, --eqsl".
    std::function<std::string(unsigned notCounted)> countMore;
    std::string wholeToConfirm; // what lists all there is to confirm: "--to-confirm"
    std::string nameApplicant;  // how to name the applicant: "podaj --applicant"
    // The option behind each filter, beside the contacts it left out.
    std::string confirmedOnly, band, mode, station;
};

// A number with its noun in the Polish form the number takes (one, few,
// many): 1 łączność, 2 łączności, 5 łączności; 1 dziennik, 3 dzienniki,
// 12 dzienników; 22 regiony, 25 regionów.
std::string Numbered(std::uint64_t number, std::string_view one, std::string_view few,
                     std::string_view many);

// 20240501 as 2024-05-01, 2015 or 201500 as 20:15; what is no real day or
// time of day as it stands.
std::string ShownDate(const std::string& date);
std::string ShownTime(const std::string& time);
// Today's date where the program runs, as YYYY-MM-DD: the page's date.
std::string TodayDate();

// "potrzebny", "zrobiony", "potwierdzony": a region's state for people.
std::string_view StateName(award::State state);
// What a station heard on the air still gives: "nowy region", "nowe pasmo
// lub emisja", "niepotwierdzony", "region nieznany".
std::string_view NeedName(award::Need need);
// "Kraków (KR), krakowski (KK)": regions by their keys; a long list ends in
// how many more there are (JSON lists them all).
std::string RegionsText(const std::vector<std::string>& keys, const award::Places& places);
// A category as people read it: a band's as ADIF writes the band ("40m"),
// the others by their names ("MIXED", "CW").
std::string CategoryName(const award::DiplomaRules::Category& category);
// Where a voivodeship stands for POLSKA: its one designator's state
// ("potwierdzony", "zrobiony", "potrzebny"); for a library that gives it
// several, how many of them ("1/2 z 3").
std::string PolskaOfProvinceText(const award::Count& polska);
// "needed", "worked", "confirmed": for programs (JSON) and the page's styles.
std::string_view StateKey(award::State state);

// The stations of the logs with the contacts of each, when there are
// several: "SP9AAA (120 łączności), SP9BBB (1 łączność)".
std::string StationsText(const award::LogSpan& span);

// What became of the records, as one sentence: "Łączności w dzienniku: 44;
// liczone 38, pominięte 6 (stacje spoza Polski: 3, bez regionu: 3)."
std::string RecordCountsText(const award::RecordCounts& counts, std::uint64_t logs,
                             const Audience& audience);

// "karty QSL", "karty QSL i LoTW", …: what confirms.
std::string ConfirmationNames(unsigned confirmations);
// Which confirmations counted: "Liczą się potwierdzenia: karty QSL
// (LoTW i eQSL tylko z --lotw, --eqsl)."
std::string ConfirmationsText(unsigned confirmations, const Audience& audience);

// A category's class and what the next one lacks, for people: "klasa
// brązowa; do srebrnej brakuje: D 3 z 7, F 5 z 7", "2 z 380 regionów, bez
// stopnia; do 100 brakuje 98".
std::string CategoryText(const award::DiplomaStanding& standing,
                         const award::DiplomaStanding::CategoryStanding& category);
// Its two parts, for a table's two columns: "klasa brązowa", and "do
// srebrnej brakuje: D 3 z 7" (empty when no class is above).
std::string CategoryReachedText(const award::DiplomaStanding& standing,
                                const award::DiplomaStanding::CategoryStanding& category);
std::string CategoryNextText(const award::DiplomaStanding& standing,
                             const award::DiplomaStanding::CategoryStanding& category);
// The class reached for programs: its key ("bronze", "none"), or for a
// diploma of regions the regions its level needs (0 for none).
std::string ClassKey(const award::DiplomaStanding& standing, std::optional<std::size_t> reached);
// "klasa srebrna", "stopień 200", "bez klasy".
std::string ClassWords(const award::DiplomaStanding& standing, std::optional<std::size_t> reached);

// What the rules left out, one sentence, or empty: "Zasady POLSKA
// pominęły łączności sprzed 1999-01-01: 2, przez satelitę: 1."
std::string ExcludedText(const award::DiplomaStanding& standing);

// What a confirmation would give in a category: "POLSKA CW: R: 5 z 7 do
// srebrnej", "ZORT MIXED: region KR, Kraków (do 100 brakuje 98)".
std::string GainText(const award::DiplomaStanding& standing,
                     const award::DiplomaStanding::Gain& gain, const award::Places& places);
std::vector<std::string> GainTexts(const award::ToConfirm& entry, const award::Places& places);
// A region by its county and voivodeship: "Kraków (małopolskie)"; the
// voivodeship alone where the library names no county.
std::string RegionText(const Region& region);
// Where a contact to confirm was, and whom its card goes through, for the
// one who writes the cards: "Kraków (małopolskie), QSL via SP9PZK, adres:
// ul. Długa 5, 31-000 Kraków"; empty when none of it is known.
std::string ToConfirmWhere(const award::Contact& contact, const award::Places& places);

// A contact as every report shows it: call, date, time, band and mode, the
// parts the log lacks left out: "SP5ABC 2024-05-01 20:15 20m SSB".
std::string ContactText(const award::Contact& contact);
// Where a contact's region came from, for people: "ADDRESS 00-950",
// "QTH", "CNTY", "przez lokator, 93 % kwadratu", "jak łączność z SP9XYZ z
// 2023-05-01".
std::string SourceText(const award::Contact& contact);

// Why a contact counts in no region, one sentence: the clues that led
// nowhere, the candidates the others leave, and the voivodeship it counts
// for with POLSKA when that is known.
std::string UnplacedText(const award::Contact& contact, const award::Unplaced& unplaced,
                         const award::Places& places);

// What the tally noted while it read, one line without the program's
// name: "log.adi, rekord 7: STATE „R” (mazowieckie) nie zgadza się z
// miejscowością „Kraków” (QTH); liczę Kraków (KR, małopolskie)".
std::string NoteText(const award::Note& note, const award::Places& places);

// What gave a region its state: the contact with the field that placed it,
// and the first contact too when a later one confirmed the region:
// "SP9MNO 2024-05-06 13:00 15m SSB (QTH); pierwsza łączność: SQ9XYZ
// 2024-05-02 08:00 40m CW (QTH)".
std::string ProgressText(const award::Progress& progress);

} // namespace zort::report
