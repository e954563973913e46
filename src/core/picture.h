// Picture masks: one formatter for the screen and for printed lists, and the
// edit buffer that input fields type into.
//
// A picture is an optional function part "@" + letters, a blank, and a
// template:
//   @E  decimal comma, point as thousands separator     "@E 999,999.99"
//   @Z  a zero number shows blank                       "@Z 999"
//   @R  template literals are inserted, not overlaid    "@R 99999999-9-99"
//   @K  the first key typed clears the field            "@K! X99999"
//   @!  every character upper case                      "@!"
//   @Sn the field scrolls in a window of n columns      "@S23"
// Template characters: 9 digit (for numbers also the sign), # digit, blank or
// sign, X any, A letter, N letter or digit, ! upper-cased character, L and Y
// logical. For numbers "." is the decimal point and "," a thousands separator
// that shows only between digits. Any other template character is a literal.
// Formatting follows the xBase TRANSFORM(): a number wider than its template
// fills the digit positions with asterisks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/date.h"
#include "core/decimal.h"

namespace dz {

// The value of a field or variable: C and M text (code page 852 bytes),
// N number, D date, L logical.
using Value = std::variant<std::string, Decimal, Date, bool>;

// Width and decimals of a numeric field, for pictures without a template
// (a field read with "@Z" or no picture at all). Width 0 means unknown.
struct NumberShape {
  int width = 0;
  int decimals = 0;
};

class Picture {
 public:
  Picture() = default;
  explicit Picture(std::string_view text);

  const std::string& text() const { return text_; }
  const std::string& mask() const { return mask_; }
  bool exchange() const { return exchange_; }       // @E
  bool blank_zero() const { return blank_zero_; }   // @Z
  bool insert_literals() const { return insert_; }  // @R
  bool clear_on_key() const { return clear_; }      // @K
  bool upper() const { return upper_; }             // @!
  int scroll() const { return scroll_; }            // @S n, 0 when absent

 private:
  std::string text_;
  std::string mask_;
  bool exchange_ = false;
  bool blank_zero_ = false;
  bool insert_ = false;
  bool clear_ = false;
  bool upper_ = false;
  int scroll_ = 0;
};

// The text of a value under a picture, as lists print it and forms show it.
std::string format(const Value& value, const Picture& picture, NumberShape shape = {});
inline std::string format(const Value& value, std::string_view picture, NumberShape shape = {}) {
  return format(value, Picture(picture), shape);
}

// The edit buffer of one input field: the formatted value, the cursor on an
// editable position, and the editing operations of the field editor. Kept
// apart from the screen so that the mask rules can be tested on their own.
class PictureEdit {
 public:
  PictureEdit(const Value& value, std::string_view picture, NumberShape shape = {});

  const std::string& buffer() const { return buffer_; }
  int pos() const { return pos_; }
  bool editable(int pos) const;
  // Columns the field takes on the screen (the @S window, else the buffer).
  int width() const;
  // First buffer position inside the window, and the visible text.
  int offset() const;
  std::string visible() const { return buffer_.substr(offset(), width()); }

  // True once the buffer was changed by the user (undo clears it).
  bool changed() const { return changed_; }
  // True when the last movement or typing tried to go past either end.
  bool type_out() const { return type_out_; }
  // True while the next typed character replaces the whole content.
  bool clear_pending() const { return clear_; }

  // A typed character in insert or overwrite mode; false when the template
  // refuses it at the cursor. For numbers "." and "," jump to the decimals.
  bool input(char c, bool insert);
  void left();
  void right();
  void home();
  void end();
  void del();
  void backspace();
  void delete_word();    // Ctrl-T
  void delete_to_end();  // Ctrl-Y
  void undo();           // Ctrl-U: the value the field had when the cursor entered
  // Replaces the content with a value chosen elsewhere (pick list, calendar).
  void set(const Value& value);
  // Shows the value the variable got meanwhile (a check changed it), keeping
  // the value Ctrl-U returns to; the first key clears again where it did.
  void reload(const Value& value);

  // Numbers: the width and decimals the template gives (as STR() would use).
  NumberShape number_shape() const;

  // The value the buffer holds; nullopt when it holds none (a date that does
  // not exist). Text keeps the original's length beyond the template.
  std::optional<Value> value() const;
  const Value& original() const { return original_; }

 private:
  enum class Kind { kText, kNumber, kDate, kLogical };

  void load(const Value& value);
  std::string blank_number() const;
  std::string number_buffer(const Decimal& value) const;
  Decimal number_value() const;
  void to_decimals();
  int first_editable() const;
  int last_editable() const;
  int group_end(int pos) const;
  bool move_right();
  bool move_left();
  void delete_at();
  bool accept(char& c) const;

  Kind kind_;
  Picture picture_;
  std::string mask_;  // the template the buffer follows (never empty for numbers)
  NumberShape shape_;
  Value original_;
  std::string buffer_;
  int pos_ = 0;
  int decimal_pos_ = -1;  // numbers: where the decimal point stands, -1 when none
  bool clear_ = false;
  bool changed_ = false;
  bool type_out_ = false;
};

}  // namespace dz
