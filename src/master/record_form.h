// The record form of the current table (the menu context's ALLOMANY): its
// labels drawn first (KEP), then its input fields over the record buffer
// (GETP). The caller fills or blanks the buffer before and decides whether to
// write it back after the read; the form itself writes nothing.
#pragma once

#include "session/session.h"
#include "ui/form.h"

namespace dz::master {

// The master tables and the invoice header, by their table numbers.
enum TableNumber : int {
  kCustomers = 1,
  kMashKinds = 2,
  kItems = 3,
  kConstants = 4,
  kRegister = 5,
  kInvoices = 6,
};

// Clears the screen, writes the title line and the frame, and the labels of
// the current table (the register draws its own).
void KEP(session::Session& s);
// Adds the input fields of the current master table to `form`, in input
// order, each shown at once in the input colour.
void GETP(session::Session& s, ui::Form& form);
// The title line, with the number of records of the current table.
void INFO(session::Session& s);

// The message row: cleared, and a text written at its start.
void clear_message_row(session::Session& s);
void say(session::Session& s, std::string_view text);

// A field check's refusal with its reason, as a pop-up message (a beep, the
// reason on the message row, a key). False, for the check to return. Search
// criteria and the display pass are refused without a word: the pass goes on
// to the other fields.
bool refuse(session::Session& s, std::string_view why);

}  // namespace dz::master
