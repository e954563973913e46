// Input forms: fields at screen positions bound to variables, read one after
// the other with the field editor (@ ... GET and READ).
//
// A field edits a variable through FieldVar, so a form works the same on the
// record buffer and on local values. Leaving a field writes the value back
// when the user changed it, then runs the field's check; a check that returns
// false keeps the cursor in the field. A field whose condition returns false
// is passed over. Typing into the last position does not leave the field:
// only Enter, Up, Down and Ctrl-W do (PgDn is bound to 60 Enters for the
// whole run, so it passes every remaining check). Esc leaves a form only
// while form_flags().escape is on, which READE (reade.h) arranges.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "core/picture.h"
#include "term/console.h"
#include "ui/kit.h"

namespace dz::ui {

// The variable a field reads and writes.
class FieldVar {
 public:
  virtual ~FieldVar() = default;
  virtual Value get() const = 0;
  virtual void set(const Value& value) = 0;
  // The variable's name as key actions and the help see it ("XVSZKOD");
  // empty for a local value.
  virtual std::string name() const { return {}; }
  // Width and decimals of a numeric variable, for pictures without a
  // template and for the clipboard copy.
  virtual NumberShape shape() const { return {}; }
};
using FieldVarPtr = std::shared_ptr<FieldVar>;

// Local values, bound by reference (they must outlive the read).
FieldVarPtr bind_text(std::string& value, std::string name = {});
FieldVarPtr bind_number(Decimal& value, NumberShape shape = {}, std::string name = {});
FieldVarPtr bind_date(Date& value, std::string name = {});
FieldVarPtr bind_logical(bool& value, std::string name = {});
FieldVarPtr bind_value(Value& value, std::string name = {}, NumberShape shape = {});
// Anything else, through a getter and a setter.
FieldVarPtr bind(std::function<Value()> get, std::function<void(const Value&)> set,
                 std::string name = {}, NumberShape shape = {});

// How the cursor left a field.
enum class FieldExit {
  kNone,    // still in the field
  kEnter,   // Enter: the next field
  kUp,      // Up: the previous field
  kDown,    // Down: the next field
  kWrite,   // Ctrl-W: the form ends
  kEscape,  // Esc while allowed: the form ends, the field keeps its old value
};

class Form;
class FieldReader;

// A custom reader replaces the field editor of one field (the calendar of
// date fields, value lists). It usually runs the standard editor with a key
// hook: FieldReader::run(hook).
using Reader = std::function<FieldExit(FieldReader&)>;
// Sees every key the field editor reads (after the key bindings) before the
// editor does; returns true when it dealt with the key.
using KeyHook = std::function<bool(FieldReader&, term::Key)>;

struct FormField {
  int row = 0;
  int col = 0;
  FieldVarPtr var;
  std::string picture;
  std::function<bool()> valid;  // check on leaving: false keeps the cursor
  std::function<bool()> when;   // condition on entering: false passes the field over
  Reader reader;                // empty: the standard field editor
  // The field's own colours, "at rest,with the cursor" ("n/w" alone serves
  // both). Empty: the colours current when the field is added (SZING on
  // forms): the unselected slot at rest, the enhanced one with the cursor.
  std::string color;

  // Set by the form.
  term::ColorSet colors;
  bool updated = false;  // the value was changed during the last read
};

// The session's form-reading settings and the flags of the leave-form question.
struct FormFlags {
  bool escape = false;    // Esc may leave a form (only while READE runs)
  bool insert = false;    // insert mode, toggled by Ins; kept between fields and forms
  bool KIKIBE = false;    // a guarded read is running and Esc is bound to KIKI
  bool ESCBE = false;     // likewise, for the help and the memo editor
  std::string ESC = " ";  // "I" when the user confirmed leaving a form, " " when refused
};
FormFlags& form_flags();

struct ReadResult {
  bool escaped = false;  // the read ended through Esc
  bool updated = false;  // some field's value was changed (UPDATED())
  FieldExit last_exit = FieldExit::kNone;
};

// What a custom reader or key hook works with while a field has the cursor.
class FieldReader {
 public:
  FieldReader(Form& form, FormField& field, PictureEdit& edit)
      : form_(form), field_(field), edit_(edit) {}

  Form& form() { return form_; }
  FormField& field() { return field_; }
  PictureEdit& edit() { return edit_; }
  term::Console& console();

  // The standard field editor: reads keys until the field is left.
  FieldExit run(const KeyHook& hook = {});
  // The standard handling of one key.
  void apply(term::Key key);
  // Ends the field from a key hook, as if the key for `exit` was pressed.
  void leave(FieldExit exit) { exit_ = exit; }
  FieldExit exit() const { return exit_; }
  // Replaces the field's content with a value chosen elsewhere.
  void set(const Value& value);
  // Shows the field with the cursor.
  void show();

 private:
  Form& form_;
  FormField& field_;
  PictureEdit& edit_;
  FieldExit exit_ = FieldExit::kNone;
};

class Form {
 public:
  // `procedure` names the running operation for the key actions ("FELVITEL").
  explicit Form(Kit& kit, std::string procedure = {});
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Kit& kit() { return kit_; }
  term::Console& console() { return kit_.console(); }
  const std::string& procedure() const { return procedure_; }

  // @ row, col GET: adds a pending field and shows it at once.
  FormField& add(FormField field);
  FormField& add(int row, int col, FieldVarPtr var, std::string picture = {},
                 std::function<bool()> valid = {}, std::function<bool()> when = {});
  std::size_t size() const { return fields_.size(); }
  FormField& field(std::size_t i) { return fields_[i]; }
  // Shows every pending field again (after the screen was redrawn).
  void display();
  // CLEAR GETS.
  void clear() { fields_.clear(); }

  // READ: runs the pending fields from the first; the list is empty
  // afterwards, as READ consumes it. Esc counts only while allowed.
  ReadResult read();
  // The last read's UPDATED().
  bool updated() const { return last_.updated; }

  // --- the field that has the cursor (for key actions: help, clipboard) ------
  // The innermost form being read, or null.
  static Form* current();
  // The field with the cursor, or null between fields.
  FormField* active() { return active_; }
  // Its value as typed so far (nullopt when not a value yet, like a half-typed date).
  std::optional<Value> active_value() const;
  // Puts a value into the field with the cursor (shown at once).
  void set_active_value(const Value& value);
  // True while the field editor waits for a key (not while a check runs).
  bool waiting_for_key() const { return waiting_; }
  // PgDn: leaves the field with the cursor as Enter does and passes through
  // the remaining fields with their checks, until one refuses.
  void finish();

 private:
  friend class FieldReader;
  FieldExit read_field(FormField& field);
  void show_at_rest(const FormField& field);
  FieldValue clipboard_value() const;

  Kit& kit_;
  std::string procedure_;
  std::deque<FormField> fields_;  // a deque: add() hands out references that stay valid
  FormField* active_ = nullptr;
  PictureEdit* edit_ = nullptr;
  FieldReader* reader_ = nullptr;
  ReadResult last_;
  Form* outer_ = nullptr;
  bool waiting_ = false;
  bool finishing_ = false;
};

// The display pass: 60 Enters, a plain read through every field to the end (a refused value
// stays, the checks' messages show when it is through), then the keyboard cleared.
ReadResult display_pass(Form& form);

// A reader for a field that takes one of a list of values: F1 (unbound while
// the field has the cursor) opens the list under the field; a choice puts the
// entry's first characters into the field and leaves it as Enter does.
Reader value_list_reader(std::vector<std::string> entries);

// The reader of a date field, which every date field gets unless it brings
// its own: F1, or Enter while the typed text is no valid date, opens the
// pop-up calendar (popup_calendar.h) under or above the field; a date chosen
// there goes into the field and leaves it as Enter would, Esc there puts back
// what the field held when its editing began and keeps the cursor in it. F1
// is unbound while the field has the cursor and bound again as it was
// afterwards.
FieldExit GETCALENDARREADER(FieldReader& reader);
inline Reader calendar_reader() {
  return GETCALENDARREADER;
}

}  // namespace dz::ui
