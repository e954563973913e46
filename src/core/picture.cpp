/*
 * Applies picture strings to values. Picture splits the @ function letters from the template, and
 * format renders a text, number, date or logical value through them. PictureEdit holds the edit
 * buffer of one field: the value laid over its template, where editable positions take keys and
 * literals stay put. load fills the buffer, the key methods change it and value reads it back,
 * with the original value kept for undo. Numbers are laid out by number_through_mask both on
 * display and while editing, so the digit positions match.
 */
#include "core/picture.h"

#include <algorithm>
#include <cctype>

#include "core/text.h"

namespace dz {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Bytes at 0x80 and above go to the code page 852 tables rather than the C locale, and count as
// letters when they have a case partner.
bool is_letter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x80) return std::isalpha(u) != 0;
  return upper_cp852(c) != c || lower_cp852(c) != c;
}

char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Template characters that take a character of a text value.
bool is_text_slot(char t) {
  // Lower-case template letters count as their capitals, so "x" takes a character just as "X"
  // does.
  switch (ascii_upper(t)) {
    case '!':
    case 'A':
    case 'N':
    case 'X':
    case '9':
    case '#':
    case 'L':
    case 'Y':
      return true;
    default:
      return false;
  }
}

// Only these four take a digit of a number; '$' and '*' also fill the blanks in front of it.
bool is_number_slot(char t) {
  return t == '9' || t == '#' || t == '$' || t == '*';
}

bool is_true_letter(char c) {
  c = ascii_upper(c);
  return c == 'T' || c == 'Y' || c == 'I';
}

// The fewest decimals that show the number exactly.
int natural_decimals(const Decimal& v) {
  // Tries 0 to 7 places. For example, 2.50 changes when rounded to 0 places but not at 1 place, so
  // 1 is returned.
  for (int d = 0; d < Decimal::kScale; ++d)
    if (v.round(d) == v) return d;
  return Decimal::kScale;
}

// The digit template a number uses when the picture has none.
std::string shape_mask(NumberShape shape) {
  // Width 6 with 2 decimals gives 3 whole digits, "999.99"; at least one whole digit is kept even
  // when the width leaves none.
  const int decimals = std::max(shape.decimals, 0);
  const int whole = std::max(shape.width - decimals - (decimals > 0 ? 1 : 0), 1);
  std::string mask(static_cast<std::size_t>(whole), '9');
  if (decimals > 0) mask += "." + std::string(static_cast<std::size_t>(decimals), '9');
  return mask;
}

bool has_number_slots(std::string_view mask) {
  return std::any_of(mask.begin(), mask.end(), is_number_slot);
}

// TRANSFORM() of a number under a template with digit positions.
std::string number_through_mask(const Decimal& v, std::string_view mask, bool exchange) {
  // Counts the digit positions before and after the first '.', which gives the width to_field
  // writes: "999.99" gives 3, 2 and width 6.
  int whole = 0, decimals = 0;
  bool after_point = false;
  for (char t : mask) {
    if (t == '.' && !after_point) {
      after_point = true;
    } else if (is_number_slot(t)) {
      (after_point ? decimals : whole)++;
    }
  }
  const int width = whole + decimals + (decimals > 0 ? 1 : 0);
  std::string digits;
  if (whole == 0 && decimals > 0) {
    // ".99": no room for the leading zero, which is dropped.
    digits = v.to_field(width + 1, decimals);
    // For example, 0.5 under ".99" gives to_field(4, 2) = "0.50", and the zero is cut to ".50";
    // anything other than a zero in front means the value needs more room than the template has,
    // and the field becomes asterisks.
    digits = digits[0] == '0' ? digits.substr(1) : std::string(width, '*');
  } else {
    digits = v.to_field(width, decimals);
  }

  // Walks the template and the field text together, with k as the next field character: digit
  // positions and the point take it, while other literals are copied without using it.
  std::string out;
  out.reserve(mask.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char t = mask[i];
    if (t == '9' || t == '#') {
      out += k < digits.size() ? digits[k++] : ' ';
    } else if (t == '$' || t == '*') {
      if (k < digits.size()) {
        const char c = digits[k++];
        // Under '$' or '*' a blank of the field becomes that sign, so 5 under "**9" reads "**5".
        out += c == ' ' ? t : c;
      } else {
        out += ' ';
      }
    } else if (t == '.' && k < digits.size()) {
      out += exchange ? ',' : '.';
      ++k;
    } else if (t == ',' && i > 0 && k < digits.size()) {
      const char prev = out.back();
      if (is_digit(prev)) {
        out += exchange ? '.' : ',';
      } else {
        // No digit on the left: the separator becomes what stands before it,
        // and a minus sign moves right to stay against the digits.
        out += prev;
        if (prev == '-') out[i - 1] = (i > 1 && out[i - 2] != '$') ? out[i - 2] : ' ';
      }
    } else {
      out += t;
    }
  }
  return out;
}

// Picks the template: the picture's own when it has digit positions, else one built from the
// field's width and decimals, else the fewest decimals that show the number exactly, so 2.50 shows
// as "2.5".
std::string format_number(const Decimal& v, const Picture& p, NumberShape shape) {
  std::string out;
  if (has_number_slots(p.mask())) {
    out = number_through_mask(v, p.mask(), p.exchange());
  } else if (shape.width > 0) {
    out = number_through_mask(v, shape_mask(shape), p.exchange());
  } else {
    out = v.to_string(natural_decimals(v));
    if (p.exchange())
      if (auto dot = out.find('.'); dot != std::string::npos) out[dot] = ',';
  }
  // @Z blanks a zero but keeps its width, so the columns stay aligned.
  if (p.blank_zero() && v.is_zero()) out.assign(out.size(), ' ');
  return out;
}

std::string format_text(std::string_view v, const Picture& p) {
  const std::string& mask = p.mask();
  if (mask.empty()) return p.upper() ? upper(v) : std::string(v);
  std::string out;
  std::size_t k = 0;
  // k walks the value. Without @R the output stops at the value's end; under @R the rest of the
  // template follows, with blanks at the slots.
  for (char t : mask) {
    if (k < v.size()) {
      const char c = v[k];
      if (t == '!') {
        out += upper_cp852(c);
        ++k;
      } else if (ascii_upper(t) == 'Y') {
        out += is_true_letter(c) ? 'Y' : 'N';
        ++k;
      } else if (is_text_slot(t)) {
        out += p.upper() ? upper_cp852(c) : c;
        ++k;
      } else {
        // A literal: inserted under @R, laid over the value's character otherwise.
        out += t;
        if (!p.insert_literals()) ++k;
      }
    } else if (!p.insert_literals()) {
      break;
    } else {
      out += is_text_slot(t) ? ' ' : t;
    }
  }
  return out;
}

// Only the first L, Y or # slot shows the value, as Y/N under Y and T/F otherwise, and later slots
// show blanks; without @R only the template's first character is written.
std::string format_logical(bool v, const Picture& p) {
  const std::string& mask = p.mask();
  if (mask.empty()) return v ? "T" : "F";
  std::string out;
  bool done = false;
  for (char t : mask) {
    const char u = ascii_upper(t);
    if (u == 'Y' || u == 'L' || u == '#') {
      out += done ? ' ' : (u == 'Y' ? (v ? 'Y' : 'N') : (v ? 'T' : 'F'));
      done = true;
    } else {
      out += t;
    }
    if (!p.insert_literals()) break;
  }
  return out;
}

}  // namespace

// A leading '@' starts function letters that run up to the first blank or tab, and the template
// follows that one blank: "@R 999-99" gives R and "999-99". Any other text is all template.
Picture::Picture(std::string_view text) : text_(text) {
  if (text.empty() || text[0] != '@') {
    mask_ = text;
    return;
  }
  std::size_t i = 1;
  for (; i < text.size() && text[i] != ' ' && text[i] != '\t'; ++i) {
    switch (ascii_upper(text[i])) {
      case 'E':
        exchange_ = true;
        break;
      case 'Z':
        blank_zero_ = true;
        break;
      case 'R':
        insert_ = true;
        break;
      case 'K':
        clear_ = true;
        break;
      case '!':
        upper_ = true;
        break;
      case 'S':
        // Digits after S set the display width: "@S10" gives 10.
        scroll_ = 0;
        while (i + 1 < text.size() && is_digit(text[i + 1]))
          scroll_ = scroll_ * 10 + (text[++i] - '0');
        break;
      default:  // functions this program does not use (B, C, D, X, ( ...)
        break;
    }
  }
  // A picture of only functions, such as "@!", leaves the template empty.
  if (i < text.size()) mask_ = text.substr(i + 1);
}

std::string format(const Value& value, const Picture& picture, NumberShape shape) {
  std::string out;
  // The std::get calls fix the variant's order: text, Decimal, Date, then bool.
  switch (value.index()) {
    case 0:
      out = format_text(std::get<std::string>(value), picture);
      break;
    case 1:
      out = format_number(std::get<Decimal>(value), picture, shape);
      break;
    case 2: {
      const Date d = std::get<Date>(value);
      out = d.to_string();
      if (picture.blank_zero() && d.empty()) out.assign(out.size(), ' ');
      break;
    }
    default:
      out = format_logical(std::get<bool>(value), picture);
      break;
  }
  // Only a positive @S width cuts the shown text.
  if (picture.scroll() > 0 && static_cast<int>(out.size()) > picture.scroll())
    out.resize(static_cast<std::size_t>(picture.scroll()));
  return out;
}

// --- the edit buffer ----------------------------------------------------------

PictureEdit::PictureEdit(const Value& value, std::string_view picture, NumberShape shape)
    : picture_(picture), shape_(shape), original_(value) {
  // Fixes the kind and the edit template from the value's type; load, called at the end, lays the
  // value over that template.
  switch (value.index()) {
    case 0:
      kind_ = Kind::kText;
      mask_ = picture_.mask();
      break;
    case 1: {
      kind_ = Kind::kNumber;
      if (has_number_slots(picture_.mask())) {
        mask_ = picture_.mask();
      } else if (shape.width > 0) {
        mask_ = shape_mask(shape);
      } else {
        // A number without a template or a field width: room for ten digits
        // and the decimals it already has.
        const int decimals = natural_decimals(std::get<Decimal>(value));
        // For example, 2.5 has one decimal, which gives shape {12, 1} and the template
        // "9999999999.9".
        mask_ = shape_mask({10 + decimals + (decimals > 0 ? 1 : 0), decimals});
      }
      // "$" and "*" fill blanks only on display; while typing they are digits.
      std::replace(mask_.begin(), mask_.end(), '$', '9');
      std::replace(mask_.begin(), mask_.end(), '*', '9');
      // A point counts as the decimal point only when a digit position follows it; "999.99" puts
      // it at 3.
      bool digits_after = false;
      if (auto dot = mask_.find('.'); dot != std::string::npos) {
        for (std::size_t i = dot + 1; i < mask_.size(); ++i)
          digits_after |= is_number_slot(mask_[i]);
        if (digits_after) decimal_pos_ = static_cast<int>(dot);
      }
      break;
    }
    case 2:
      kind_ = Kind::kDate;
      mask_ = "9999.99.99";
      break;
    default: {
      kind_ = Kind::kLogical;
      const std::string& m = picture_.mask();
      const bool has_slot = std::any_of(m.begin(), m.end(), [](char t) {
        const char u = ascii_upper(t);
        return u == 'L' || u == 'Y' || u == '#';
      });
      // A logical template without a slot gets the single slot "L".
      mask_ = has_slot ? m : "L";
      break;
    }
  }
  load(value);
}

void PictureEdit::load(const Value& value) {
  switch (kind_) {
    case Kind::kText: {
      const std::string& v = std::get<std::string>(value);
      if (mask_.empty()) {
        buffer_ = picture_.upper() ? upper(v) : v;
        break;
      }
      buffer_.clear();
      std::size_t k = 0;
      for (char t : mask_) {
        // Without @R every template position stands on a character of the
        // value, and the buffer is no longer than the value (a two-character
        // field under "999" edits two characters).
        if (!picture_.insert_literals() && k >= v.size()) break;
        if (is_text_slot(t)) {
          // A slot past the value's end, which happens only under @R, takes a blank.
          char c = k < v.size() ? v[k++] : ' ';
          if (t == '!' || picture_.upper()) c = upper_cp852(c);
          // A 'Y' slot stores Y or N and leaves a blank as it is.
          if (ascii_upper(t) == 'Y' && c != ' ') c = is_true_letter(c) ? 'Y' : 'N';
          buffer_ += c;
        } else {
          buffer_ += t;
          // Without @R a literal covers a character of the value, which is skipped.
          if (!picture_.insert_literals() && k < v.size()) ++k;
        }
      }
      break;
    }
    case Kind::kNumber: {
      const Decimal& d = std::get<Decimal>(value);
      // Under @Z a zero loads as an empty buffer, so typing starts in blank positions.
      buffer_ = d.is_zero() && picture_.blank_zero() ? blank_number() : number_buffer(d);
      break;
    }
    case Kind::kDate:
      buffer_ = std::get<Date>(value).to_string();
      break;
    case Kind::kLogical:
      // Formatting under @R with the edit template keeps every literal, so the buffer matches
      // mask_ position by position.
      buffer_ = format_logical(std::get<bool>(value), Picture("@R " + mask_));
      break;
  }
  pos_ = first_editable();
  // The next key at the first slot blanks the buffer first: always in a number, and in other kinds
  // only under @K; moving the cursor cancels this.
  clear_ = picture_.clear_on_key() || kind_ == Kind::kNumber;
  type_out_ = false;
}

std::string PictureEdit::number_buffer(const Decimal& value) const {
  return number_through_mask(value, mask_, picture_.exchange());
}

// The number buffer with nothing typed: blanks and the decimal point.
std::string PictureEdit::blank_number() const {
  // Lays out zero and then blanks its zeros at digit positions: "999.99" gives "   .  ".
  std::string out = number_through_mask(Decimal(), mask_, picture_.exchange());
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] == '0' && editable(static_cast<int>(i))) out[i] = ' ';
  return out;
}

// Rebuilds the number from the editable positions: blanks before the point are dropped, blanks
// after it count as zeros, and a '-' anywhere makes it negative. For example, "  1. 5" gives 1.05,
// and a text parse rejects gives zero.
Decimal PictureEdit::number_value() const {
  bool negative = false;
  std::string whole, fraction;
  for (int i = 0; i < static_cast<int>(buffer_.size()); ++i) {
    if (i == decimal_pos_) continue;
    if (!editable(i)) continue;
    const char c = buffer_[i];
    const bool after = decimal_pos_ >= 0 && i > decimal_pos_;
    if (c == '-') {
      negative = true;
    } else if (is_digit(c)) {
      (after ? fraction : whole) += c;
    } else if (after) {
      fraction += '0';
    }
  }
  std::string text = whole.empty() ? "0" : whole;
  if (!fraction.empty()) text += "." + fraction;
  const Decimal d = Decimal::parse(text).value_or(Decimal());
  return negative ? -d : d;
}

bool PictureEdit::editable(int pos) const {
  if (pos < 0) return false;
  // Without a template every buffer position is editable; with one, a position is editable when
  // its template character is a slot of the field's kind.
  if (mask_.empty()) return pos < static_cast<int>(buffer_.size());
  if (pos >= static_cast<int>(mask_.size())) return false;
  const char t = mask_[pos];
  switch (kind_) {
    case Kind::kText:
      return is_text_slot(t);
    case Kind::kNumber:
      return is_number_slot(t);
    case Kind::kDate:
      return t == '9';
    case Kind::kLogical: {
      const char u = ascii_upper(t);
      return u == 'L' || u == 'Y' || u == '#';
    }
  }
  return false;
}

int PictureEdit::width() const {
  const int size = static_cast<int>(buffer_.size());
  // @S narrows the window, and a buffer shorter than that shows whole.
  return picture_.scroll() > 0 ? std::min(picture_.scroll(), size) : size;
}

int PictureEdit::offset() const {
  const int size = static_cast<int>(buffer_.size());
  const int w = width();
  if (w >= size) return 0;
  // The window keeps a few columns of context right of the cursor, as the
  // xBase field editor scrolls.
  const int wanted = w > 8 ? pos_ - w + 4 : pos_ - w / 2;
  return std::max(0, std::min(wanted, size - w));
}

int PictureEdit::first_editable() const {
  for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
    if (editable(i)) return i;
  // With no editable position the cursor goes to 0.
  return 0;
}

int PictureEdit::last_editable() const {
  for (int i = static_cast<int>(buffer_.size()) - 1; i >= 0; --i)
    if (editable(i)) return i;
  return 0;
}

// The end of the run of editable positions that `pos` is in: insert and
// delete shift characters only inside it, never across a literal.
int PictureEdit::group_end(int pos) const {
  // Returns one past the run, so on "999-99" a call from 1 gives 3.
  int i = pos;
  while (i < static_cast<int>(buffer_.size()) && editable(i)) ++i;
  return i;
}

bool PictureEdit::move_right() {
  type_out_ = false;
  clear_ = false;
  // When no editable position lies to the right, the cursor stays and type_out_ is set.
  for (int i = pos_ + 1; i < static_cast<int>(buffer_.size()); ++i) {
    if (editable(i)) {
      pos_ = i;
      return true;
    }
  }
  type_out_ = true;
  return false;
}

bool PictureEdit::move_left() {
  type_out_ = false;
  clear_ = false;
  for (int i = pos_ - 1; i >= 0; --i) {
    if (editable(i)) {
      pos_ = i;
      return true;
    }
  }
  type_out_ = true;
  return false;
}

void PictureEdit::left() {
  move_left();
}
void PictureEdit::right() {
  move_right();
}

void PictureEdit::home() {
  pos_ = first_editable();
  clear_ = false;
  type_out_ = false;
}

void PictureEdit::end() {
  const int last = last_editable();
  // The first press goes to the end of the typed text, capped at the last slot, and a second press
  // from there goes to the last slot; the result then steps back over literals.
  int target = static_cast<int>(trim_right(buffer_).size());
  target = std::min(target, last);
  if (pos_ == target) target = last;
  while (target > 0 && !editable(target)) --target;
  pos_ = target;
  clear_ = false;
  type_out_ = false;
}

// May rewrite c into the form stored, and returns whether the key fits the position.
bool PictureEdit::accept(char& c) const {
  if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  if (kind_ == Kind::kDate) return is_digit(c);
  if (kind_ == Kind::kLogical) {
    const char u = ascii_upper(c);
    if (u != 'Y' && u != 'N' && u != 'T' && u != 'F' && u != 'I') return false;
    const char t = ascii_upper(mask_[pos_]);
    // A logical slot stores Y/N under a 'Y' slot and T/F otherwise, taken from any of Y, N, T, F
    // or I.
    c = t == 'Y' ? (is_true_letter(u) ? 'Y' : 'N') : (is_true_letter(u) ? 'T' : 'F');
    return true;
  }
  if (kind_ == Kind::kNumber) {
    // In a number a '#' slot also takes a blank.
    if (mask_[pos_] == '#') return is_digit(c) || c == ' ' || c == '-';
    return is_digit(c) || c == '-';
  }
  if (picture_.upper()) c = upper_cp852(c);
  // Beyond the template's end, a text key is taken as under 'X'.
  const char t = pos_ < static_cast<int>(mask_.size()) ? mask_[pos_] : 'X';
  switch (ascii_upper(t)) {
    case '9':
      return is_digit(c);
    case '#':
      return is_digit(c) || c == ' ' || c == '.' || c == '+' || c == '-';
    case 'A':
      return is_letter(c);
    case 'N':
      return is_letter(c) || is_digit(c);
    case 'L': {
      const char u = ascii_upper(c);
      if (u != 'Y' && u != 'N' && u != 'T' && u != 'F' && u != 'I') return false;
      c = u;
      return true;
    }
    case 'Y': {
      const char u = ascii_upper(c);
      if (u != 'Y' && u != 'N') return false;
      c = u;
      return true;
    }
    case '!':
      c = upper_cp852(c);
      return true;
    default:
      return true;
  }
}

bool PictureEdit::input(char c, bool insert) {
  if (buffer_.empty()) return false;
  // A point or comma in a number jumps to the decimals from any cursor position.
  if (kind_ == Kind::kNumber && (c == '.' || c == ',')) {
    to_decimals();
    return true;
  }
  if (!editable(pos_)) return false;
  if (!accept(c)) return false;
  // The pending clear happens only for a key at the first slot, such as the field's first key
  // after load.
  if (clear_ && pos_ == first_editable()) {
    if (kind_ == Kind::kNumber) {
      buffer_ = blank_number();
    } else {
      for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
        if (editable(i)) buffer_[i] = ' ';
    }
    clear_ = false;
  }
  if (insert) {
    const int end = group_end(pos_);
    // Insert drops the group's last character and shifts the rest right, so literals after the
    // group stay in place: "12 " with 9 typed at 0 gives "912".
    buffer_.erase(static_cast<std::size_t>(end - 1), 1);
    buffer_.insert(static_cast<std::size_t>(pos_), 1, c);
  } else {
    buffer_[pos_] = c;
  }
  changed_ = true;
  // The cursor moves on after each key, and at the last slot type_out_ is set instead.
  move_right();
  return true;
}

// Moves the typed whole part against the decimal point and puts the cursor on
// the first decimal.
void PictureEdit::to_decimals() {
  // A pending clear is done first, so a point typed as the first key starts from an empty buffer.
  if (clear_) {
    buffer_ = blank_number();
    clear_ = false;
  }
  const bool negative = buffer_.find('-') != std::string::npos;
  const Decimal v = number_value();
  if (v.is_zero()) {
    // "-" typed before the point: keep it for the decimals still to come.
    buffer_ = blank_number();
    if (negative && decimal_pos_ > 0 && editable(decimal_pos_ - 1)) buffer_[decimal_pos_ - 1] = '-';
  } else {
    // Laying the value out again puts the typed digits against the point: "12  .  " under
    // "9999.99" reads as 12 and becomes "  12.00".
    buffer_ = number_buffer(v);
  }
  changed_ = true;
  type_out_ = false;
  // The cursor lands on the first slot after the point; a template without decimals leaves it on
  // the last slot.
  if (decimal_pos_ >= 0) {
    pos_ = decimal_pos_;
    move_right();
  } else {
    pos_ = last_editable();
  }
}

void PictureEdit::delete_at() {
  clear_ = false;
  if (!editable(pos_)) return;
  const int end = group_end(pos_);
  // The group's end is padded with a blank, so only that group shifts left: "912" deleted at 0
  // gives "12 ".
  buffer_.erase(static_cast<std::size_t>(pos_), 1);
  buffer_.insert(static_cast<std::size_t>(end - 1), 1, ' ');
  changed_ = true;
}

void PictureEdit::del() {
  type_out_ = false;
  delete_at();
}

void PictureEdit::backspace() {
  const int before = pos_;
  move_left();
  // Deletes only when the cursor actually moved, so backspace on the first slot changes nothing.
  if (pos_ < before) delete_at();
}

void PictureEdit::delete_word() {
  clear_ = false;
  const int size = static_cast<int>(buffer_.size());
  // Each deletion pulls the rest of the group left; the word is gone when a
  // blank reaches the cursor. A group of only non-blanks ends in blanks too.
  for (int guard = 0; guard < size && buffer_[pos_] != ' '; ++guard) delete_at();
  // The blank after the word goes too.
  if (buffer_[pos_] == ' ') delete_at();
}

void PictureEdit::delete_to_end() {
  clear_ = false;
  // Blanks every slot from the cursor on and keeps the literals.
  for (int i = pos_; i < static_cast<int>(buffer_.size()); ++i)
    if (editable(i)) buffer_[i] = ' ';
  changed_ = true;
}

void PictureEdit::undo() {
  // Restores the value given at construction, including the cursor and the pending clear.
  load(original_);
  changed_ = false;
}

void PictureEdit::set(const Value& value) {
  // A value of another type is ignored; set counts as a change and cancels the pending clear,
  // while reload does neither.
  if (value.index() != original_.index()) return;
  load(value);
  clear_ = false;
  changed_ = true;
}

void PictureEdit::reload(const Value& value) {
  if (value.index() != original_.index()) return;
  load(value);
}

NumberShape PictureEdit::number_shape() const {
  if (kind_ != Kind::kNumber) return {};
  int slots = 0, decimals = 0;
  for (int i = 0; i < static_cast<int>(mask_.size()); ++i) {
    if (!is_number_slot(mask_[i])) continue;
    ++slots;
    if (decimal_pos_ >= 0 && i > decimal_pos_) ++decimals;
  }
  // The width counts every digit position, plus the point when there are decimals: "999.99" gives
  // {6, 2}.
  return {slots + (decimals > 0 ? 1 : 0), decimals};
}

std::optional<Value> PictureEdit::value() const {
  switch (kind_) {
    case Kind::kText: {
      std::string out;
      // Without @R the buffer stands over the value's characters as they are; under @R only the
      // characters at slots are taken, which drops inserted literals.
      if (mask_.empty() || !picture_.insert_literals()) {
        out = buffer_;
      } else {
        for (std::size_t i = 0; i < buffer_.size() && i < mask_.size(); ++i)
          if (is_text_slot(mask_[i])) out += buffer_[i];
      }
      const std::string& original = std::get<std::string>(original_);
      // A buffer shorter than the original keeps the original's tail, so characters beyond the
      // template are not lost.
      if (out.size() < original.size()) out += original.substr(out.size());
      return Value(std::move(out));
    }
    case Kind::kNumber:
      return Value(number_value());
    case Kind::kDate: {
      auto d = Date::parse(buffer_);
      // A date that does not parse gives nullopt.
      if (!d) return std::nullopt;
      return Value(*d);
    }
    case Kind::kLogical: {
      const bool v = std::any_of(buffer_.begin(), buffer_.end(), is_true_letter);
      return Value(v);
    }
  }
  return std::nullopt;
}

}  // namespace dz
