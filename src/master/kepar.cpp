#include "master/kepar.h"

#include <algorithm>
#include <array>

#include "core/text.h"
#include "data/access.h"
#include "data/journal.h"
#include "data/record_buffer.h"
#include "ui/form.h"

namespace dz::master {

namespace key = term::key;
using term::Key;

namespace {

// The fields whose cells KEPAR edits, in any browsed table: the payments'
// every field, the register's return date, the invoice's due date and
// month, and the counter-account. NY (the register's printed flag) only at
// workstation "01", below.
constexpr std::array<std::string_view, 9> kEditable = {
    "ADODATUM", "ADO", "SZOVEG", "MERO", "MORALL", "SZARVDAT", "ESEDAT", "HONAP", "ELLENSZLA"};

// The keys that open the cell editor: Enter, F1 and the printable codes 32
// to 163.
bool opens_editor(Key k) {
  return k == key::kEnter || k == key::kF1 || (k >= 32 && k <= 163);
}

// Makes the table's work area the current one, for the record lock.
void select_table(data::DataSession& data, xbase::Table& table) {
  if (data.areas.current_table() == &table) return;
  if (const int area = data.areas.area_of(table.alias())) data.areas.select(area);
}

// The input over the cell; the value as the user left it (the old one after
// Esc).
Value read_cell(session::Session& s, const xbase::FieldDef& def, Value value,
                const BrowseKeys& keys, const ui::BrowseEvent& event) {
  term::Console& console = s.kit.console();
  const NumberShape shape{def.width, def.decimals};
  // Numbers stand right in their column, so the input stands where the
  // number is shown.
  const int shown = static_cast<int>(format(value, std::string_view(), shape).size());
  const int col = std::holds_alternative<Decimal>(value)
                      ? event.col + std::max(event.width - shown, 0)
                      : event.col;

  ui::Form form(s.kit, "KEPAR");
  ui::FormField field;
  field.row = event.row;
  field.col = col;
  // Named as the field's buffer variable, so that F1 in the meter number
  // offers the meter numbers (the help looks up by that name).
  field.var = ui::bind_value(value, data::buffer_name(def.name), shape);
  field.color = "n/w";
  form.add(std::move(field));

  // Esc leaves the input keeping the old value; F1 is the help's (and the
  // date fields' calendar) while the input runs.
  ui::FormFlags& flags = ui::form_flags();
  const bool escape = flags.escape;
  flags.escape = true;
  term::KeyAction none = console.bindings().set(key::kF1, keys.help());
  struct Restore {
    term::Console& console;
    ui::FormFlags& flags;
    bool escape;
    term::KeyAction& f1;
    ~Restore() {
      flags.escape = escape;
      console.bindings().set(key::kF1, std::move(f1));
    }
  } restore{console, flags, escape, none};
  form.read();
  return value;
}

// Opens the editor on the current cell when its field may be edited, then
// leaves one Right arrow in the keyboard.
void edit_cell(session::Session& s, xbase::Table& table, const BrowseKeys& keys,
               ui::BrowseEvent& event) {
  term::Console& console = s.kit.console();
  // The key becomes the input's first key (dropped below when the column
  // may not be edited).
  if (event.key != key::kEnter) console.push_key(event.key);

  const std::string& name = event.browse.current_column().field;
  const int index = name.empty() ? -1 : table.field_index(name);
  if (index >= 0 && !table.eof() && editable_column(name, s.data.workstation)) {
    const xbase::FieldDef& def = table.field(index);
    const Value value = read_cell(s, def, table.get(index), keys, event);
    select_table(s.data, table);
    if (data::RECLOCK(s.data, 5)) {
      table.put(index, value);
      table.commit();
      table.unlock();
    } else {
      s.kit.ALU(data::MATAT);
    }
  }
  console.flush_keys();
  console.push_key(key::kRight);
}

}  // namespace

bool editable_column(std::string_view field, std::string_view XUS) {
  const std::string name = upper(trim(field));
  if (name == "NY") return XUS == "01";
  return std::find(kEditable.begin(), kEditable.end(), name) != kEditable.end();
}

BrowseKeys::BrowseKeys(term::Console& console)
    : console_(console),
      page_down_(console.bindings().remove(key::kPgDn)),
      help_(console.bindings().remove(key::kF1)) {}

BrowseKeys::~BrowseKeys() {
  console_.bindings().set(key::kPgDn, std::move(page_down_));
  console_.bindings().set(key::kF1, std::move(help_));
}

ui::BrowseAction KEPAR(session::Session& session, xbase::Table& table, const BrowseKeys& keys,
                       ui::BrowseEvent& event, const KeparHooks& hooks) {
  ui::BrowseAction action = ui::BrowseAction::kContinue;
  if (event.mode == ui::BrowseMode::kException) {
    if (event.key == key::kEsc) return ui::BrowseAction::kLeave;
    if (opens_editor(event.key)) {
      edit_cell(session, table, keys, event);
      // The calendar or the help may have covered part of the browse.
      action = ui::BrowseAction::kRedraw;
    }
  } else if (event.mode == ui::BrowseMode::kHitBottom && event.column == 1 && hooks.past_last_row) {
    hooks.past_last_row(event);
    action = ui::BrowseAction::kRedraw;
  }
  if (hooks.after) hooks.after();
  return action;
}

}  // namespace dz::master
