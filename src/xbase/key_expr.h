// Key and condition expressions of the indexes, compiled once and evaluated
// per record.
//
// The language is the small part of xBase that index keys and FOR conditions
// use: field names (any case, bare or as `FIELD->NAME` or `ALIAS->NAME` with
// the table's own alias, blanks allowed around every operator), string literals in "..." or '...',
// numbers,
// `+` joining character values, `=` `==` `<>` `#` `!=` `<` `<=` `>` `>=`,
// `!` / .NOT., .AND., .OR., parentheses, .T. / .F., and the functions
// UPPER(), LOWER(), TRIM()/RTRIM(), LTRIM(), ALLTRIM(), DTOS(), STR(n[,w[,d]]),
// SUBSTR(c,start[,len]), LEFT(), RIGHT(), EMPTY(), DELETED() (always false
// here, as the index does not see the flag). Further functions from C to C
// are registered by name; the data layer registers HUNGORD.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/structure.h"

namespace dz::xbase {

// A function of one character argument giving a character result.
using KeyFunction = std::function<std::string(std::string_view)>;

// Makes `name_upper` callable in expressions compiled afterwards (names are
// matched case-insensitively). Re-registering a name replaces it.
void register_key_function(std::string name_upper, KeyFunction function);

// The fields of one record as the expressions see them: raw bytes as stored
// in the table (C blank padded, N right-aligned text, D "YYYYMMDD" or
// blanks, L one byte, M the block number).
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual int field_index(std::string_view name) const = 0;  // -1 when absent
  virtual const FieldDef& field(int i) const = 0;
  virtual std::string_view raw(int i) const = 0;
};

class KeyExpression {
 public:
  // Type of the expression's result, as xBase's TYPE() gives it.
  enum class Type : char { kCharacter = 'C', kNumeric = 'N', kDate = 'D', kLogical = 'L' };

  // Throws std::invalid_argument naming the fault on text that does not
  // parse, an unknown field or function, another table's alias, or mixed
  // types (C + N). `alias` is the table's own (any case; empty: only the
  // `FIELD->` prefix is known).
  static KeyExpression compile(std::string_view text, const Structure& structure,
                               std::string_view alias = {});

  KeyExpression(const KeyExpression&);
  KeyExpression& operator=(const KeyExpression&);
  KeyExpression(KeyExpression&&) noexcept;
  KeyExpression& operator=(KeyExpression&&) noexcept;
  ~KeyExpression();

  // The key bytes as the index stores them: C as the value (key_size()
  // bytes), N as its STR() text in the width of the field, D as YYYYMMDD,
  // L as "T"/"F".
  std::string key(const RecordSource& record) const;
  // The logical result, for FOR conditions (a non-logical result is an
  // std::invalid_argument at compile time when compiled by compile_condition).
  bool test(const RecordSource& record) const;

  // A FOR condition: like compile(), but the result must be logical.
  static KeyExpression compile_condition(std::string_view text, const Structure& structure,
                                         std::string_view alias = {});

  Type type() const;
  int key_size() const;      // bytes of key()
  int key_decimals() const;  // decimals of a numeric key, else 0
  const std::string& text() const;
  // The expression with blanks, letter case and alias prefixes taken out:
  // "VEVO->VSZKOD" and "vszkod" have the same canonical text.
  const std::string& canonical() const;

  struct Node;  // the compiled tree; opaque

 private:
  KeyExpression(std::string text, std::string canonical, std::shared_ptr<const Node> root);
  std::string text_;
  std::string canonical_;
  std::shared_ptr<const Node> root_;
};

}  // namespace dz::xbase
