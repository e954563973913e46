/*
 * Binds program variables to form fields through FieldVar adapters and runs reads over them.
 * Form::read walks fields_ in order, skipping any field whose when check refuses. It calls
 * read_field, which edits one field through a PictureEdit and the FieldReader key loop, stores a
 * changed value into the variable and runs the valid check. g_current marks the reading form,
 * nested reads chain through outer_, and while a read runs the kit's active_field hook answers
 * with the field being edited. finish ends a read by pushing Enter; display_pass queues Enters and
 * sets g_passing so the read goes through every field. The fields are cleared when read returns.
 */
#include "ui/form.h"

#include <algorithm>
#include <utility>

#include "ui/held_messages.h"

namespace dz::ui {

using term::Key;
namespace key = term::key;

namespace {

// Binds a variable of one Value alternative; set ignores a value of another type, so the variable
// keeps its type.
template <typename T>
class RefVar : public FieldVar {
 public:
  RefVar(T& ref, std::string name, NumberShape shape = {})
      : ref_(ref), name_(std::move(name)), shape_(shape) {}
  Value get() const override { return ref_; }
  void set(const Value& value) override {
    if (const T* v = std::get_if<T>(&value)) ref_ = *v;
  }
  std::string name() const override { return name_; }
  NumberShape shape() const override { return shape_; }

 private:
  T& ref_;
  std::string name_;
  NumberShape shape_;
};

// Holds any alternative, but set accepts only a value of the alternative the variable already
// holds.
class ValueVar : public FieldVar {
 public:
  ValueVar(Value& ref, std::string name, NumberShape shape)
      : ref_(ref), name_(std::move(name)), shape_(shape) {}
  Value get() const override { return ref_; }
  void set(const Value& value) override {
    if (value.index() == ref_.index()) ref_ = value;
  }
  std::string name() const override { return name_; }
  NumberShape shape() const override { return shape_; }

 private:
  Value& ref_;
  std::string name_;
  NumberShape shape_;
};

// Passes get and set straight to the callbacks, with no type check.
class FunctionVar : public FieldVar {
 public:
  FunctionVar(std::function<Value()> get, std::function<void(const Value&)> set, std::string name,
              NumberShape shape)
      : get_(std::move(get)), set_(std::move(set)), name_(std::move(name)), shape_(shape) {}
  Value get() const override { return get_(); }
  void set(const Value& value) override { set_(value); }
  std::string name() const override { return name_; }
  NumberShape shape() const override { return shape_; }

 private:
  std::function<Value()> get_;
  std::function<void(const Value&)> set_;
  std::string name_;
  NumberShape shape_;
};

// The form whose read is running, or null when no read runs.
Form* g_current = nullptr;
// The form whose display pass runs: a value its checks refuse stays all the
// same, as the pass only shows the record.
Form* g_passing = nullptr;

}  // namespace

FieldVarPtr bind_text(std::string& value, std::string name) {
  return std::make_shared<RefVar<std::string>>(value, std::move(name));
}
FieldVarPtr bind_number(Decimal& value, NumberShape shape, std::string name) {
  return std::make_shared<RefVar<Decimal>>(value, std::move(name), shape);
}
FieldVarPtr bind_date(Date& value, std::string name) {
  return std::make_shared<RefVar<Date>>(value, std::move(name));
}
FieldVarPtr bind_logical(bool& value, std::string name) {
  return std::make_shared<RefVar<bool>>(value, std::move(name));
}
FieldVarPtr bind_value(Value& value, std::string name, NumberShape shape) {
  return std::make_shared<ValueVar>(value, std::move(name), shape);
}
FieldVarPtr bind(std::function<Value()> get, std::function<void(const Value&)> set,
                 std::string name, NumberShape shape) {
  return std::make_shared<FunctionVar>(std::move(get), std::move(set), std::move(name), shape);
}

FormFlags& form_flags() {
  // One set of flags is shared by every form, so insert mode and the escape setting carry over
  // from one read to the next.
  static FormFlags flags;
  return flags;
}

// --- the field editor -------------------------------------------------------

term::Console& FieldReader::console() {
  return form_.console();
}

void FieldReader::show() {
  term::Screen& s = form_.kit().screen();
  s.write(field_.row, field_.col, edit_.visible(), field_.colors.enhanced());
  // The cursor column subtracts the editor's scroll offset, so it stays inside the visible text.
  s.set_cursor(field_.row, field_.col + edit_.pos() - edit_.offset());
  s.set_cursor_shape(form_flags().insert ? term::CursorShape::kInsert : term::CursorShape::kNormal);
}

void FieldReader::set(const Value& value) {
  edit_.set(value);
  show();
}

FieldExit FieldReader::run(const KeyHook& hook) {
  exit_ = FieldExit::kNone;
  show();
  while (exit_ == FieldExit::kNone) {
    // Each wait carries the procedure and the variable's name, so key actions can tell which field
    // is waiting.
    const term::KeyContext context{form_.procedure(), 0,
                                   field_.var ? field_.var->name() : std::string()};
    // waiting_ tells finish that the editor sits in a key wait, so a pushed Enter will be read
    // here.
    form_.waiting_ = true;
    const Key k = console().wait_key(context).key;
    form_.waiting_ = false;
    // The hook sees each key first; when it returns true, the key is not applied.
    if (!(hook && hook(*this, k))) apply(k);
    if (exit_ == FieldExit::kNone) show();
  }
  return exit_;
}

void FieldReader::apply(Key k) {
  FormFlags& flags = form_flags();
  switch (k) {
    case key::kEnter:
      exit_ = FieldExit::kEnter;
      break;
    case key::kUp:
      exit_ = FieldExit::kUp;
      break;
    case key::kDown:
      exit_ = FieldExit::kDown;
      break;
    case key::kCtrlW:
    case key::kPgDn:  // only while PgDn is not bound to Kit::PGDN
      exit_ = FieldExit::kWrite;
      break;
    case key::kEsc:
      // Esc does nothing unless the escape flag is set. When it is, the variable is reset too,
      // because a check may already have stored a value.
      if (flags.escape) {
        edit_.undo();
        field_.var->set(edit_.original());
        exit_ = FieldExit::kEscape;
      }
      break;
    case key::kIns:
      flags.insert = !flags.insert;
      break;
    case key::kHome:
      edit_.home();
      break;
    case key::kEnd:
      edit_.end();
      break;
    case key::kLeft:
      edit_.left();
      break;
    case key::kRight:
      edit_.right();
      break;
    case key::kDel:
      edit_.del();
      break;
    case key::kBackspace:
      edit_.backspace();
      break;
    case key::kCtrlT:
      edit_.delete_word();
      break;
    case key::kCtrlY:
      edit_.delete_to_end();
      break;
    case key::kCtrlU:
      // The variable goes back too: a check may already have stored a value.
      edit_.undo();
      field_.var->set(edit_.original());
      break;
    default:
      // Typing into the last position leaves the cursor there: fields are
      // left with Enter only.
      if (key::is_char(k)) edit_.input(key::to_char(k), flags.insert);
      break;
  }
}

// --- the form -----------------------------------------------------------------

Form::Form(Kit& kit, std::string procedure) : kit_(kit), procedure_(std::move(procedure)) {}

Form::~Form() {
  if (g_current == this) g_current = outer_;
}

Form* Form::current() {
  return g_current;
}

FormField& Form::add(FormField field) {
  const term::ColorSet& now = kit_.screen().colors();
  if (field.color.empty()) {
    field.colors = now;
  } else {
    // A field's own colour string is "at rest, with the cursor"; one colour
    // serves both.
    const std::size_t comma = field.color.find(',');
    // With no comma, substr takes the whole string and one colour serves both states.
    const term::Attr rest = term::parse_attr(std::string_view(field.color).substr(0, comma));
    // The active colour runs up to the next comma or the end: "A,B,C" gives A at rest and B with
    // the cursor.
    const term::Attr active =
        comma == std::string::npos
            ? rest
            : term::parse_attr(
                  std::string_view(field.color)
                      .substr(comma + 1, field.color.find(',', comma + 1) - comma - 1));
    field.colors = now;
    field.colors.slots[static_cast<int>(term::Slot::kUnselected)] = rest;
    field.colors.slots[static_cast<int>(term::Slot::kEnhanced)] = active;
  }
  // Every date field reads through the calendar unless it brings its own reader.
  if (!field.reader && field.var && std::holds_alternative<Date>(field.var->get()))
    field.reader = calendar_reader();
  field.updated = false;
  fields_.push_back(std::move(field));
  // The field appears at rest as soon as it is added.
  show_at_rest(fields_.back());
  // The reference points into fields_, so a later add can move the field.
  return fields_.back();
}

FormField& Form::add(int row, int col, FieldVarPtr var, std::string picture,
                     std::function<bool()> valid, std::function<bool()> when) {
  FormField f;
  f.row = row;
  f.col = col;
  f.var = std::move(var);
  f.picture = std::move(picture);
  f.valid = std::move(valid);
  f.when = std::move(when);
  return add(std::move(f));
}

void Form::show_at_rest(const FormField& field) {
  // A field without a variable draws nothing.
  if (!field.var) return;
  const std::string text = format(field.var->get(), field.picture, field.var->shape());
  kit_.screen().write(field.row, field.col, text, field.colors.unselected());
}

void Form::display() {
  for (const FormField& f : fields_) show_at_rest(f);
}

std::optional<Value> Form::active_value() const {
  // edit_ is set only while read_field runs, and the editor's own value may still be empty when
  // the text is no valid value.
  if (!edit_) return std::nullopt;
  return edit_->value();
}

void Form::set_active_value(const Value& value) {
  if (!edit_ || !reader_) return;
  reader_->set(value);
}

void Form::finish() {
  // Outside a key wait this does nothing.
  if (!waiting_) return;
  finishing_ = true;
  // The editor is waiting inside the key wait: one Enter ends its field,
  // and the form passes the rest without reading keys.
  console().push_key(key::kEnter);
}

FieldValue Form::clipboard_value() const {
  if (!edit_) return std::monostate();
  const std::optional<Value> v = edit_->value();
  if (!v) return std::monostate();
  // The value's alternative is used as an index: 0 is text, 1 a number, 2 a date, anything else
  // logical.
  switch (v->index()) {
    case 0:
      return std::get<std::string>(*v);
    case 1: {
      NumberShape shape = active_ && active_->var ? active_->var->shape() : NumberShape();
      // A variable shape with no width falls back to the editor's number shape.
      if (shape.width <= 0) shape = edit_->number_shape();
      return NumberValue{std::get<Decimal>(*v), shape.width, shape.decimals};
    }
    case 2:
      return std::get<Date>(*v);
    default:
      return std::get<bool>(*v);
  }
}

FieldExit Form::read_field(FormField& field) {
  PictureEdit edit(field.var->get(), field.picture, field.var->shape());
  FieldReader reader(*this, field, edit);
  active_ = &field;
  edit_ = &edit;
  reader_ = &reader;
  // active_, edit_ and reader_ point at locals of this call; Leave clears them on every way out.
  struct Leave {
    Form& form;
    ~Leave() {
      form.active_ = nullptr;
      form.edit_ = nullptr;
      form.reader_ = nullptr;
    }
  } leave{*this};

  FieldExit exit;
  for (;;) {
    // While finishing, the field is accepted as if Enter were pressed, without reading keys.
    if (finishing_)
      exit = FieldExit::kEnter;
    else
      exit = field.reader ? field.reader(reader) : reader.run();
    // Esc leaves without storing the value or running the check.
    if (exit == FieldExit::kEscape) break;
    // A custom reader that returns kNone counts as Enter.
    if (exit == FieldExit::kNone) exit = FieldExit::kEnter;
    const std::optional<Value> value = edit.value();
    if (!value) {
      // Not a value yet (a day that does not exist): the cursor stays.
      console().beep();
      finishing_ = false;
      continue;
    }
    // Only an edited value is stored, and it marks both the field and the read as updated.
    if (edit.changed()) {
      field.var->set(*value);
      field.updated = true;
      last_.updated = true;
    }
    // The check runs even when nothing was edited.
    const bool ok = !field.valid || field.valid();
    // A check may change the variable (it puts back a protected value).
    edit.reload(field.var->get());
    // During a display pass, a refused value is let through.
    if (ok || g_passing == this) break;
    // A refused value stops PgDn's pass: the user types here.
    finishing_ = false;
  }
  // The field is drawn back in its at-rest colour.
  show_at_rest(field);
  return exit;
}

ReadResult Form::read() {
  last_ = ReadResult();
  // The outer form is remembered, so nested reads restore it when they end.
  outer_ = g_current;
  g_current = this;
  term::Screen& screen = kit_.screen();
  struct Restore {
    Form& form;
    std::function<FieldValue()> hook;
    term::CursorShape shape;
    ~Restore() {
      g_current = form.outer_;
      form.kit_.state().active_field = std::move(hook);
      form.kit_.screen().set_cursor_shape(shape);
      form.fields_.clear();
      form.finishing_ = false;
    }
  } restore{*this, kit_.state().active_field, screen.cursor_shape()};
  finishing_ = false;
  kit_.state().active_field = [this] { return clipboard_value(); };

  const int n = static_cast<int>(fields_.size());
  int i = 0;
  bool upwards = false;
  while (i >= 0 && i < n) {
    FormField& field = fields_[i];
    // With fields 0 to 3, Up from field 2 while fields 1 and 0 both refuse goes to 1, then 0,
    // turns down at the top, and lands on 2 again.
    if (field.when && !field.when()) {
      // Passed over in the direction the cursor was going; at the top the
      // cursor turns down again.
      if (upwards && i > 0) {
        --i;
      } else {
        upwards = false;
        ++i;
      }
      continue;
    }
    const FieldExit exit = read_field(field);
    last_.last_exit = exit;
    if (exit == FieldExit::kUp) {
      upwards = true;
      // Up on the first field stays on it.
      i = std::max(i - 1, 0);
    } else if (exit == FieldExit::kWrite) {
      // Write ends the read at once; the remaining fields are neither visited nor checked.
      break;
    } else if (exit == FieldExit::kEscape) {
      last_.escaped = true;
      break;
    } else {
      upwards = false;
      ++i;
    }
  }
  return last_;
}

// The pass goes through to the end: a check that refuses a stored value
// does not hold it, and the messages of the checks wait until it is through.
ReadResult display_pass(Form& form) {
  std::vector<std::string> messages;
  ReadResult result;
  {
    // HeldMessages keeps the checks' messages back while it is in scope; their texts are copied
    // before the hold ends.
    const HeldMessages held;
    // Passing restores the previous g_passing on every way out, so passes can nest.
    struct Passing {
      Form* outer = g_passing;
      ~Passing() { g_passing = outer; }
    } passing;
    g_passing = &form;
    // Each field accepted through the editor uses one queued Enter; flush_keys then drops any that
    // are left, so they cannot reach a later read.
    for (int i = 0; i < 60; ++i) form.console().push_key(key::kEnter);
    result = form.read();
    form.console().flush_keys();
    messages = held.texts();
  }
  // The held messages are shown through the kit's ALU only after the pass is through.
  for (const std::string& text : messages) form.kit().ALU(text);
  return result;
}

}  // namespace dz::ui
