// KEPAR: the in-place cell editor of the table browses (the register and
// invoice browse BONGESZ, the tax payments browse of the excise module).
//
// The browse calls it after every key; Esc ends the browse. Enter, F1 or a
// printable key (codes 32 to 163) on a cell whose field may be edited opens
// an input field exactly over the cell in "n/w" (a key other than Enter
// becomes the first key of the input; date fields read through the pop-up
// calendar); the record is then locked with 5 seconds of retries, the value
// written, committed and unlocked, and a lock that cannot be had shows
// "Más matat itt! ". On any of these keys the cursor then moves one column
// to the right, also on a column that may not be edited, where the key is
// thereby dropped.
#pragma once

#include <functional>
#include <string_view>

#include "session/session.h"
#include "term/console.h"
#include "term/keyboard.h"
#include "ui/browse.h"
#include "xbase/table.h"

namespace dz::master {

// Whether KEPAR edits the column of `field` (a field name, in any browsed
// table) at the workstation `XUS`: ADODATUM, ADO, SZOVEG, MERO, MORALL,
// SZARVDAT, ESEDAT, HONAP, ELLENSZLA, and NY only at workstation "01".
bool editable_column(std::string_view field, std::string_view XUS);

// The keys a table browse takes over while it runs, put back as they were
// when the guard ends: PgDn is the browse's own page key there (its binding
// for the run, the 60 Enters that finish a form, is switched off), and F1
// reaches KEPAR, which opens the cell editor, instead of the help; KEPAR
// binds the help again while a cell is being edited.
class BrowseKeys {
 public:
  explicit BrowseKeys(term::Console& console);
  ~BrowseKeys();
  BrowseKeys(const BrowseKeys&) = delete;
  BrowseKeys& operator=(const BrowseKeys&) = delete;

  // The F1 action that was bound when the browse began (the help).
  const term::KeyAction& help() const { return help_; }

 private:
  term::Console& console_;
  term::KeyAction page_down_;
  term::KeyAction help_;
};

// What a browse adds to the cell editor.
struct KeparHooks {
  // The cursor ran past the last row in the first column (the payments
  // browse asks for a new row here). Empty: nothing happens.
  std::function<void(ui::BrowseEvent&)> past_last_row;
  // After every call except the one that ends the browse (the payments
  // browse shows the tax still due).
  std::function<void()> after;
};

// The key handler for a browse of `table`, which must be the table of the
// session's current work area (the record lock is taken there). `keys` is
// the browse's key guard. Returns kLeave on Esc (KEPAR's 0), otherwise the
// browse goes on.
ui::BrowseAction KEPAR(session::Session& session, xbase::Table& table, const BrowseKeys& keys,
                       ui::BrowseEvent& event, const KeparHooks& hooks = {});

}  // namespace dz::master
