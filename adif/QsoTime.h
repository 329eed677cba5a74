#pragma once

#include <optional>
#include <string>
#include <string_view>

// When a contact was made, as ADIF writes it (QSO_DATE YYYYMMDD, TIME_ON
// HHMM or HHMMSS, UTC) and as the diplomas' forms and spreadsheets write
// it back (DD.MM.RRRR, HH:MM). A date or time that no calendar or clock
// has (30 February, 24:60) is no date or time at all.
namespace zort::adif {

// Whether the text is a real day of the Gregorian calendar as YYYYMMDD,
// from 1930 on (ADIF's own lower bound).
bool IsQsoDate(std::string_view yyyymmdd);
// Whether the text is a time of day as HHMM or HHMMSS.
bool IsQsoTime(std::string_view time);

// A date as a form or a spreadsheet writes it (DD.MM.RRRR, D.M.RRRR,
// RRRR-MM-DD or YYYYMMDD) as YYYYMMDD; nothing when it is no real day.
std::optional<std::string> DateOfText(std::string_view text);
// A time as HH:MM, H:MM, HH:MM:SS, HHMM or HHMMSS, as HHMM; nothing when
// it is no time of day.
std::optional<std::string> TimeOfText(std::string_view text);

} // namespace zort::adif
