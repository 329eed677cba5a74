#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The fields of a contact the award reads, by their ADIF names, and what
// they say that ADIF defines: whether the station was in Poland, and what
// confirmed the contact.
namespace zort::adif {

// The fields of one contact the award reads, by their ADIF names in upper
// case (kReadFields, and a field the user names for the code).
using Fields = std::map<std::string, std::string, std::less<>>;
extern const std::vector<std::string_view> kReadFields;
// Whether the award reads a field of this name (upper case).
bool IsReadField(std::string_view name);
// A field's value, empty when the contact has no such field.
std::string_view FieldValue(const Fields& fields, std::string_view name);

// Whether the station worked was in Poland: DXCC entity 269; without a
// DXCC, the country Poland; without either, a call sign with a Polish
// prefix, a portable prefix or suffix taken as loggers take it (SP/DL1ABC
// is in Poland, DL/SP1ABC and SP1ABC/MM are not).
bool IsPolishStation(const Fields& fields);

// What confirms a contact: a QSL card (QSL_RCVD), LoTW (LOTW_QSL_RCVD),
// eQSL (EQSL_QSL_RCVD), each by Y (received) or V (verified), any case.
enum Confirmation : unsigned { kQsl = 1, kLotw = 2, kEqsl = 4 };
// The confirmations a contact's fields hold.
unsigned ConfirmationsOf(const Fields& fields);

} // namespace zort::adif
