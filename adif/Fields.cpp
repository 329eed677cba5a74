/*
 * Answers questions about one contact from its field map, with FieldValue() as the common lookup.
 * A missing field and an empty one look the same to the callers, which trim the coded values and
 * ignore the case of letters.
 */
#include "adif/Fields.h"

#include "ham/Calls.h"
#include "support/Ascii.h"

#include <algorithm>

namespace zort::adif {

using ascii::Trimmed;
using ascii::Upper;

// The view points into the map's own string, so it holds only while that entry is left unchanged.
std::string_view FieldValue(const Fields& fields, std::string_view name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string_view() : std::string_view(it->second);
}

const std::vector<std::string_view> kReadFields = {
    "CALL",       "QSO_DATE",         "TIME_ON",  "BAND",          "FREQ",          "MODE",
    "DXCC",       "COUNTRY",          "QSL_RCVD", "LOTW_QSL_RCVD", "EQSL_QSL_RCVD", "ADDRESS_INTL",
    "ADDRESS",    "QTH_INTL",         "QTH",      "STATE",         "CNTY",          "SUBMODE",
    "GRIDSQUARE", "STATION_CALLSIGN", "OPERATOR", "QSL_SENT",      "QSL_VIA",       "PROP_MODE",
    "BAND_RX",    "FREQ_RX",
};

bool IsReadField(std::string_view name) {
    // Binary search needs sorted names and kReadFields is not in order, so a sorted copy is made
    // once, on the first call.
    static const std::vector<std::string_view> sorted = [] {
        std::vector<std::string_view> names = kReadFields;
        std::sort(names.begin(), names.end());
        return names;
    }();
    return std::binary_search(sorted.begin(), sorted.end(), name);
}

// The first field with a value decides alone: a DXCC of "230" gives false even when COUNTRY says
// Poland.
bool IsPolishStation(const Fields& fields) {
    const std::string_view dxcc = Trimmed(FieldValue(fields, "DXCC"));
    if (!dxcc.empty())
        return dxcc == "269";
    const std::string country = Upper(Trimmed(FieldValue(fields, "COUNTRY")));
    if (!country.empty())
        return country == "POLAND" || country == "POLSKA";
    return ham::IsPolishPrefix(ham::LocationOfCall(FieldValue(fields, "CALL")));
}

unsigned ConfirmationsOf(const Fields& fields) {
    // Each source sets its own bit, so a QSL_RCVD of "y" and an EQSL_QSL_RCVD of "V" give 1 | 4 =
    // 5.
    unsigned confirmations = 0;
    for (const auto& [name, confirmation] :
         {std::pair{"QSL_RCVD", kQsl}, {"LOTW_QSL_RCVD", kLotw}, {"EQSL_QSL_RCVD", kEqsl}}) {
        const std::string value = Upper(Trimmed(FieldValue(fields, name)));
        if (value == "Y" || value == "V")
            confirmations |= confirmation;
    }
    return confirmations;
}

} // namespace zort::adif
