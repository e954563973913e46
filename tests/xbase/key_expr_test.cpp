/*
 * Tests that key expressions and FOR conditions compile against one invoice record layout held in
 * memory. Each key case checks the result type, the fixed key size, the key bytes computed from
 * the record and the stored text; each condition case checks the logical result. Rejected text
 * must throw std::invalid_argument whose message contains a given reason. HUNGORD and rev3 are
 * registered with register_key_function before the expressions that call them are compiled.
 */
#include "xbase/key_expr.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/cp852.h"
#include "core/text.h"
#include "xbase/ntx_test_support.h"

namespace dz::xbase {
namespace {

using testing::MemoryRecord;
using Type = KeyExpression::Type;

// The layout every test compiles against: character fields, a numeric of width 9 with 2 decimals,
// a date, a logical and a memo, which the rejection cases need.
Structure invoice_structure() {
  return {{"SZAMSZAM", FieldType::kCharacter, 6}, {"TIPUS", FieldType::kCharacter, 2},
          {"VSZNEV", FieldType::kCharacter, 10},  {"VEGOSSZ", FieldType::kNumeric, 9, 2},
          {"TELJDAT", FieldType::kDate, 8},       {"LEZAR", FieldType::kLogical, 1},
          {"MERO", FieldType::kCharacter, 5},     {"SZMEGJ", FieldType::kMemo, 10}};
}

// Values are stored as raw fixed-width field text. VEGOSSZ fills its width 9 as "  1234.50", and
// MERO is all blanks, so EMPTY(mero) holds in the conditions.
MemoryRecord invoice() {
  MemoryRecord r(invoice_structure());
  r.set("SZAMSZAM", "100042")
      .set("TIPUS", "V ")
      .set("VSZNEV", "Ábel      "_cp)
      .set("VEGOSSZ", "  1234.50")
      .set("TELJDAT", "20240305")
      .set("LEZAR", "T")
      .set("MERO", "     ");
  return r;
}

TEST(KeyExpression, KeysOfTheCatalogueAndFriends) {
  // Registering before the loop lets "HUNGORD(vsznev)" compile; an unregistered name is refused
  // like FOO() in the rejection cases.
  register_key_function("HUNGORD", [](std::string_view s) {
    // Stand-in collation: upper case is enough to see the call happen.
    return upper(s);
  });
  struct Case {
    const char* text;
    std::string key;
    Type type;
    int size;
  };
  // Worked cases: STR(vegossz,6) rounds 1234.50 to "  1235"; STR(vegossz,3) cannot fit 1234 in 3
  // places, so it gives "***"; TRIM(vsznev)+tipus keeps size 12 (10+2) and pads the trimmed
  // result; vsznev-tipus moves the trailing blanks of vsznev to the end.
  const Case cases[] = {
      {"szamszam+tipus", "100042V ", Type::kCharacter, 8},
      {"SZAMSZAM + TIPUS", "100042V ", Type::kCharacter, 8},
      {"teljdat", "20240305", Type::kDate, 8},
      {"DTOS(teljdat)+szamszam", "20240305100042", Type::kCharacter, 14},
      {"vegossz", "  1234.50", Type::kNumeric, 9},
      {"STR(vegossz)", "  1234.50", Type::kCharacter, 9},
      {"STR(vegossz,6)", "  1235", Type::kCharacter, 6},
      {"STR(vegossz,10,1)", "    1234.5", Type::kCharacter, 10},
      {"STR(vegossz,3)", "***", Type::kCharacter, 3},
      {"HUNGORD(vsznev)", std::string("ÁBEL      "_cp), Type::kCharacter, 10},
      {"UPPER(vsznev)", std::string("ÁBEL      "_cp), Type::kCharacter, 10},
      {"TRIM(vsznev)+tipus", std::string("ÁbelV         "_cp), Type::kCharacter, 12},
      {"SUBSTR(szamszam,3,2)+LEFT(tipus,1)", "00V", Type::kCharacter, 3},
      {"RIGHT(szamszam,2)", "42", Type::kCharacter, 2},
      {"'x'+\"y\"", "xy", Type::kCharacter, 2},
      {"lezar", "T", Type::kLogical, 1},
      {"vsznev-tipus", std::string("ÁbelV       "_cp), Type::kCharacter, 12},
  };
  const MemoryRecord r = invoice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto e = KeyExpression::compile(c.text, r.structure());
    EXPECT_EQ(e.type(), c.type);
    EXPECT_EQ(e.key_size(), c.size);
    std::string want = c.key;
    // The expected key is padded with blanks, or cut, to the case's size, because key() always
    // returns exactly key_size() bytes.
    want.resize(static_cast<std::size_t>(c.size), ' ');
    EXPECT_EQ(e.key(r), want);
    // text() returns the expression as written, with case and blanks kept, as "SZAMSZAM + TIPUS"
    // shows.
    EXPECT_EQ(e.text(), c.text);
  }
}

TEST(KeyExpression, EmptyDateAndBadNumbersGiveBlankAndZeroKeys) {
  MemoryRecord r = invoice();
  // An all-blank date must key as eight blanks, and a numeric of asterisks reads as zero, so
  // STR(vegossz,5,1) gives "  0.0" and EMPTY is true.
  r.set("TELJDAT", "        ").set("VEGOSSZ", "*********");
  EXPECT_EQ(KeyExpression::compile("teljdat", r.structure()).key(r), "        ");
  EXPECT_EQ(KeyExpression::compile("STR(vegossz,5,1)", r.structure()).key(r), "  0.0");
  EXPECT_TRUE(KeyExpression::compile("EMPTY(vegossz)", r.structure()).test(r));
  r.set("TELJDAT", "2024x305");  // garbage reads as the empty date
  EXPECT_EQ(KeyExpression::compile("DTOS(teljdat)", r.structure()).key(r), "        ");
}

TEST(KeyExpression, Conditions) {
  struct Case {
    const char* text;
    bool result;
  };
  // String "=" is a prefix test: "V " begins with 'V', and with '' as the right side it holds.
  // "==" needs the whole value. Date minus or plus a number moves by days, so teljdat + 1 -
  // teljdat is 1.
  const Case cases[] = {
      {"!EMPTY(mero)", false},
      {".NOT. EMPTY(szamszam)", true},
      {"EMPTY(mero) .AND. lezar", true},
      {"EMPTY(mero) .and. !lezar", false},
      {"!lezar .OR. tipus = 'V'", true},
      {"tipus = 'V'", true},    // xBase "=": begins with
      {"tipus == 'V'", false},  // exact
      {"tipus = ''", true},
      {"tipus <> 'K'", true},
      {"tipus # 'V '", false},
      {"tipus != 'V '", false},
      {"szamszam >= '100042' .AND. szamszam < '100043'", true},
      {"vegossz > 1234.4 .AND. vegossz <= 1234.50", true},
      {"vegossz + 1 = 1235.5", true},
      {"-vegossz < 0", true},
      {"teljdat > teljdat - 1", true},
      {"teljdat + 1 - teljdat = 1", true},
      {"'00' $ szamszam", true},
      {"(.T. .OR. .F.) .AND. .NOT. (.F.)", true},
      {"lezar = .T.", true},
      {"DELETED()", false},
      {"EMPTY(DTOS(teljdat))", false},
  };
  const MemoryRecord r = invoice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // compile_condition must give a logical expression; the last line of the rejection test shows
    // a character expression is thrown out.
    const auto e = KeyExpression::compile_condition(c.text, r.structure());
    EXPECT_EQ(e.test(r), c.result);
    EXPECT_EQ(e.type(), Type::kLogical);
  }
}

TEST(KeyExpression, BadTextIsRejectedWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "empty"},
      {"nincs", "no field NINCS"},
      {"szamszam+", "unexpected end"},
      {"szamszam+vegossz", "cannot add numeric to character"},
      {"FOO(szamszam)", "unknown function FOO()"},
      {"UPPER(vegossz)", "needs a character value"},
      {"DTOS(szamszam)", "needs a date value"},
      {"UPPER(szamszam", "expected ')'"},
      {"'open", "string not closed"},
      {"szamszam tipus", "unexpected 'TIPUS'"},
      {"STR(vegossz, vegossz)", "STR() width"},
      {"szmegj", "memo field"},
      {"tipus > 1", "cannot compare"},
      {"lezar < .T.", "only for equality"},
      {"szamszam .AND. lezar", "needs a logical value"},
      {"UPPER()", "wrong number of arguments"},
      {"szamszam @ tipus", "unexpected character '@'"},
  };
  const Structure s = invoice_structure();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      KeyExpression::compile(c.text, s);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      // The reason is matched as a substring, so the message may carry more text, such as the
      // position.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(KeyExpression::compile_condition("szamszam", s), std::invalid_argument);
}

// Other programs store fields with the FIELD-> prefix or the table's alias,
// in any case and with blanks around operators; all of it is the same key.
TEST(KeyExpression, AliasPrefixesNameTheTablesOwnFields) {
  const Structure s = invoice_structure();
  MemoryRecord r(s);
  r.set("SZAMSZAM", "A00012").set("TIPUS", "VU");
  // The third argument is the table's own alias; the unprefixed form is the reference key and
  // canonical text.
  const auto plain = KeyExpression::compile("szamszam+tipus", s, "szamla");
  for (const char* text : {"SZAMLA->SZAMSZAM+FIELD->TIPUS", "szamla -> szamszam + field->tipus",
                           "_FIELD->szamszam+Szamla->TIPUS"}) {
    SCOPED_TRACE(text);
    const auto e = KeyExpression::compile(text, s, "szamla");
    EXPECT_EQ(e.key(r), plain.key(r));
    EXPECT_EQ(e.canonical(), plain.canonical());
  }
  // canonical() keeps the order of operands, so swapping the fields gives a different form.
  EXPECT_NE(KeyExpression::compile("tipus+szamszam", s).canonical(), plain.canonical());
  const struct {
    const char* text;
    const char* alias;
    const char* reason;
  } refused[] = {
      {"TETEL->szamszam", "szamla", "alias TETEL is not this table's"},
      {"SZAMLA->szamszam", "", "alias SZAMLA is not this table's"},
      {"->szamszam", "szamla", "'->' without an alias"},
      {"szamla->'x'", "szamla", "expected a field after SZAMLA->"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    try {
      // With an empty alias, only the FIELD-> spellings are accepted as prefixes, and SZAMLA-> is
      // refused.
      KeyExpression::compile(c.text, s, c.alias);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(KeyExpression, RegisteredFunctionIsFoundInAnyCaseAndPaddedToItsArgument) {
  // rev3 returns only three characters, yet the key size is 6, the width of its argument, so the
  // key is "100" padded with three blanks; "Rev3" shows the name is found in any case.
  register_key_function("rev3", [](std::string_view s) { return std::string(s.substr(0, 3)); });
  const MemoryRecord r = invoice();
  const auto e = KeyExpression::compile("Rev3(szamszam)", r.structure());
  EXPECT_EQ(e.key_size(), 6);
  EXPECT_EQ(e.key(r), "100   ");
}

}  // namespace
}  // namespace dz::xbase
