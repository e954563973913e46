// The customer journal: the old version of a customer record is kept in
// `zvevo` whenever its identifying data change.
#pragma once

#include <string_view>

#include "core/cp852.h"
#include "data/session.h"

namespace dz::data {

// The message of a lock or open that did not succeed in time.
inline constexpr std::string_view MATAT = "Más matat itt! "_cp;
// Added to MATAT and the journal's name when the journal cannot be locked.
inline constexpr std::string_view kNotJournalled = " Nem került naplóba!"_cp;

// Called before CSERE when a customer record is saved after modification;
// does nothing unless the current table is `vevo`. Sets XUR to the
// workstation code and XMODDAT to KDATE; when the stored name, household
// code, place, post code or street differs from its buffer variable, copies
// the stored record through the temporary table `zsurnal` into the journal
// (HKOZ + "z" + the table's name), which it opens exclusively in a free work
// area for the moment. A journal that cannot be opened or locked is reported
// through the session's messages and the save goes on without it. The
// customer table is current again on return.
void ZSURBA(DataSession& session);

}  // namespace dz::data
