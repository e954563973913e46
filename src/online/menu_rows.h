// What the commands of the management menu share on the bottom row: the
// invoice-number input, a text shown until a key is pressed, and the
// reporting log in its two orders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "online/outcomes.h"
#include "session/session.h"
#include "ui/form.h"
#include "xbase/table.h"

namespace dz::online {

// "Számlaszám:" and a six-character field; the typed number right-aligned
// as stored, or nothing when the user left the field with Esc or typed none.
std::optional<std::string> ask_invoice_number(session::Session& s);

// The colour a message of `tone` is shown in.
term::Attr attr_of(const ui::KitState& v, Tone tone);

// `shown` at column `col` of the bottom row until a key is pressed; the row
// is cleared afterwards.
void show_until_key(session::Session& s, const Shown& shown, int col = 0);

// `text` at the start of the cleared bottom row in `color`, while a request
// is made.
void announce_on_row(session::Session& s, std::string_view text, const ui::ColorString& color);

void clear_bottom_row(session::Session& s);

// Reads `form`; Esc ends the read at once, without the leave-form question.
ui::ReadResult read_with_escape(ui::Form& form);

// The log selected, in invoice-number order (osal2).
xbase::Table& log_by_number(session::Session& s, xbase::Table& log);

// Back to time order (osal1) and to its first record, as every command that
// used the invoice-number order leaves the log.
void log_back_to_time_order(xbase::Table& log);

}  // namespace dz::online
