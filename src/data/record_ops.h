// The record-buffer operations on the current table. Memo fields have no
// buffer variable and are left alone by all of them.
//
// Saving a record, everywhere: fill the buffer (INI for a new record, BEOLV
// for an existing one), let the user edit it, lock (RECLOCK or ADDREC), for a
// customer ZSURBA, CSERE, unlock. Without the lock nothing is written.
#pragma once

#include "data/session.h"

namespace dz::data {

// Declares the buffer variable of every field, keeping those that exist.
void PUBI(DataSession& session);
// Copies every field of the current record into its buffer variable.
void BEOLV(DataSession& session);
// Sets every buffer variable of the current table to its field's empty value.
void INI(DataSession& session);
// INI, keeping XSZAMSZAM and XTIPUS (the invoice being worked on).
void TINI(DataSession& session);
// INI, then empties the invoice line buffers and XSZMEGJ.
void INISZ(DataSession& session);
// Writes every buffer variable of the current table into the current record,
// commits it to disk and records the work area in MUPD. A variable that was
// never declared, or holds the wrong kind of value, is a programming fault:
// std::logic_error, and nothing is written.
void CSERE(DataSession& session);

}  // namespace dz::data
