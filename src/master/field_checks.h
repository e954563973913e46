// The checks that the record forms attach to their fields and that belong to
// no one table's arithmetic. Each runs as the user leaves the field, reads
// the record buffer and the mode flags of the menu context (FELVITEL: a new
// record is typed; KERES: search criteria are typed, and every check lets
// the value through), and answers whether the value may stay: false keeps
// the cursor in the field.
#pragma once

#include <string>
#include <string_view>

#include "core/cp852.h"
#include "data/field.h"
#include "session/session.h"

namespace dz::master {

// Why a field that must be filled is refused.
inline constexpr std::string_view kEmptyField = "Üres a mező!"_cp;

// A key that must not be stored twice (the customer's or the mash kind's
// code): looked up in the current table's key order; an empty value is
// refused with kEmptyField, one stored on another record with "Ez már volt.
// Nem lehet újra felvinni!". The table is back where it was afterwards.
bool IDXJO(session::Session& s, std::string_view value);

// The customer's name: refused when empty (kEmptyField). Two customers may
// share a name, so one stored already on another customer (trimmed, without
// regard to case) only draws a warning that names that customer's code.
bool name_check(session::Session& s);

// The value of `variable` (default: X + the field being read's name, given
// by the caller) must exist in the master table `alias` ("cefre" ...).
bool TORZSJO(session::Session& s, std::string_view alias, std::string_view variable);

// A customer's or an item's code that must exist; a missing one may be added
// at once. `alias` is "vevo" or "cikk"; `variable` empty means X + the
// table's key field; `column` >= 0 writes the found record's name there, on
// the form's current row `row`.
bool VANE(session::Session& s, std::string_view alias, std::string_view variable = {}, int row = -1,
          int column = -1);

// A private person's tax identification number (XADOSZAM): a wrong one is
// warned about and kept; in add mode one stored already is refused.
bool ADOAZELL(session::Session& s);

// The VAT key of an item (XAFAKULCS) must be one that invoice lines may use;
// the refusal says whether the key is unknown or only not for invoices.
bool SZAFAELL(session::Session& s);

// A payment mode: one of the letters of the list KFIZMOD, or blank where
// `blank_allowed`. Any other is refused naming the modes there are.
bool payment_mode_check(session::Session& s, std::string_view mode, bool blank_allowed);

// A stored value that only workstations with a right code up to `right` may
// change: others get the stored value back in the field. Always valid.
bool MARAD(session::Session& s, std::string_view variable, char right);

}  // namespace dz::master
