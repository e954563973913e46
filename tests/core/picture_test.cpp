#include "core/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp852.h"

namespace dz {
namespace {

Decimal dec(std::string_view text) {
  return *Decimal::parse(text);
}

struct FormatCase {
  Value value;
  std::string picture;
  std::string expected;
  NumberShape shape = {};
};

TEST(PictureFormat, TableOfMasks) {
  const std::vector<FormatCase> cases = {
      // Decimal comma, point thousands separators, blank padding.
      {dec("1234.5"), "@E 999,999,999.99", "      1.234,50"},
      {dec("1234567.891"), "@E 999,999,999.99", "  1.234.567,89"},
      {dec("-1234.5"), "@E 999,999,999.99", "     -1.234,50"},
      // A separator with no digit on its left turns blank; the sign stays
      // against the digits.
      {dec("-12.5"), "@E 999,999.99", "    -12,50"},
      {dec("12.345"), "@E 99.99", "12,35"},
      {dec("-2.345"), "@E 99.99", "-2,35"},
      {dec("35.25"), "@E 999.9", " 35,3"},
      {dec("1234"), "@E 999,999,999", "      1.234"},
      // Wider than the template: asterisks, the decimal sign kept.
      {dec("12345"), "999", "***"},
      {dec("1234.56"), "@E 99.99", "**,**"},
      {dec("-100"), "99", "**"},
      {dec("1000000"), "@E 999,999.99", "*******,**"},
      // Blank when zero, and only when zero.
      {dec("0"), "@EZ 999.9", "     "},
      {dec("0"), "@Z 999", "   "},
      {dec("0.001"), "@ZE 999,999.99", "      0,00"},
      {dec("0"), "@E 999.9", "  0,0"},
      {dec("7"), "@Z 999", "  7"},
      // No template: the field's width and decimals.
      {dec("1234.5"), "@E", " 1234,50", {8, 2}},
      {dec("0"), "@Z", "        ", {8, 2}},
      {dec("12.5"), "", "12.5"},
      {dec("1234"), "9999999999", "      1234"},
      // Text: inserted literals, laid-over literals, upper case, scrolling.
      {std::string("12345678123"), "@R 99999999-9-99", "12345678-1-23"},
      {std::string("0830"), "@R 99:99", "08:30"},
      {std::string("01         "), "@R! XXXXXXXXXXX ", "01          "},
      {std::string("ab"), "@R 99:99", "ab:  "},
      {std::string("12:30:00"), "99:99:99", "12:30:00"},
      {std::string("abcde"), "XX-XX", "ab-de"},
      {std::string("abcdefgh"), "@S4", "abcd"},
      {std::string("körte"_cp), "!XXXX", std::string("Körte"_cp)},
      {std::string("  123"), "@K! X99999", "  123"},
      {std::string("árvíztűrő"_cp), "@!", std::string("ÁRVÍZTŰRŐ"_cp)},
      {std::string("öt"_cp), "!!", std::string("ÖT"_cp)},
      // Dates and logicals.
      {*Date::from_ymd(2024, 3, 5), "", "2024.03.05"},
      {Date(), "", "    .  .  "},
      {true, "", "T"},
      {false, "Y", "N"},
      {true, "Y", "Y"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format(c.value, c.picture, c.shape), c.expected) << "picture \"" << c.picture << "\"";
}

TEST(PictureFormat, FunctionLettersParse) {
  Picture p("@K! X99999");
  EXPECT_TRUE(p.clear_on_key());
  EXPECT_TRUE(p.upper());
  EXPECT_EQ(p.mask(), "X99999");
  Picture s("@!S4");
  EXPECT_EQ(s.scroll(), 4);
  EXPECT_TRUE(s.upper());
  EXPECT_EQ(s.mask(), "");
  Picture r("@R! XXXXXXXXXXX ");
  EXPECT_EQ(r.mask(), "XXXXXXXXXXX ");  // the trailing blank is a literal
  Picture ze("@ZE 99999.99");
  EXPECT_TRUE(ze.blank_zero());
  EXPECT_TRUE(ze.exchange());
  EXPECT_EQ(Picture("!XXXX").mask(), "!XXXX");
}

void type(PictureEdit& e, std::string_view keys, bool insert = false) {
  for (char c : keys) e.input(c, insert);
}

std::string text_of(const PictureEdit& e) {
  return std::get<std::string>(*e.value());
}
Decimal number_of(const PictureEdit& e) {
  return std::get<Decimal>(*e.value());
}

TEST(PictureEdit, FirstKeyClearsUnderK) {
  PictureEdit e(std::string("   123"), "@K! X99999");
  type(e, "a1");
  EXPECT_EQ(e.buffer(), "A1    ");
  EXPECT_EQ(text_of(e), "A1    ");
  EXPECT_TRUE(e.changed());

  // Without @K the first key only overwrites.
  PictureEdit plain(std::string("   123"), "@! X99999");
  type(plain, "a");
  EXPECT_EQ(plain.buffer(), "A  123");

  // A movement before typing cancels the clearing.
  PictureEdit moved(std::string("   123"), "@K! X99999");
  moved.right();
  moved.left();
  type(moved, "b");
  EXPECT_EQ(moved.buffer(), "B  123");
}

TEST(PictureEdit, TemplateRefusesWrongCharacters) {
  PictureEdit digits(std::string("   123"), "@K! X99999");
  digits.right();
  EXPECT_FALSE(digits.input('x', false));
  EXPECT_TRUE(digits.input('5', false));

  PictureEdit letters(std::string("      "), std::string(6, 'A'));
  EXPECT_FALSE(letters.input('1', false));
  EXPECT_FALSE(letters.input(' ', false));
  EXPECT_TRUE(letters.input("ü"_cp[0], false));

  // "!" upper-cases Hungarian letters too.
  PictureEdit upper(std::string("   "), "!!!");
  type(upper, "őűé"_cp);
  EXPECT_EQ(upper.buffer(), "ŐŰÉ"_cp);
  PictureEdit all(std::string("   "), "@!");
  type(all, "áéx"_cp);
  EXPECT_EQ(all.buffer(), "ÁÉX"_cp);
}

TEST(PictureEdit, InsertedLiteralsAreSkippedAndNotStored) {
  PictureEdit e(std::string("0830"), "@R 99:99");
  EXPECT_EQ(e.buffer(), "08:30");
  EXPECT_FALSE(e.editable(2));
  e.right();
  e.right();
  EXPECT_EQ(e.pos(), 3);  // jumped over ':'
  e.home();
  type(e, "1745");
  EXPECT_EQ(e.buffer(), "17:45");
  EXPECT_EQ(text_of(e), "1745");

  // Insert and delete move characters only inside the group of the cursor.
  PictureEdit g(std::string("1234"), "@R 99:99");
  g.input('9', true);
  EXPECT_EQ(g.buffer(), "91:34");
  g.home();
  g.del();
  EXPECT_EQ(g.buffer(), "1 :34");
  g.undo();
  EXPECT_EQ(g.buffer(), "12:34");
  EXPECT_FALSE(g.changed());
  g.right();
  g.right();  // on '3'
  g.backspace();
  EXPECT_EQ(g.buffer(), "1 :34");
  EXPECT_EQ(g.pos(), 1);

  PictureEdit item(std::string("01         "), "@R! XXXXXXXXXXX ");
  EXPECT_EQ(item.buffer().size(), 12u);
  EXPECT_EQ(text_of(item), "01         ");
}

TEST(PictureEdit, ScrollingWindowFollowsTheCursor) {
  PictureEdit e(std::string("abcdefghij"), "@S4");
  EXPECT_EQ(e.width(), 4);
  EXPECT_EQ(e.visible(), "abcd");
  for (int i = 0; i < 6; ++i) e.right();
  EXPECT_EQ(e.pos(), 6);
  EXPECT_EQ(e.visible(), "efgh");
  e.end();  // the buffer is full: End goes to the last position
  EXPECT_EQ(e.pos(), 9);
  EXPECT_EQ(e.visible(), "ghij");
  e.home();
  EXPECT_EQ(e.visible(), "abcd");
  // The whole value stays in the buffer and comes back whole.
  EXPECT_EQ(text_of(e), "abcdefghij");
}

TEST(PictureEdit, NumbersTypeLeftAndJumpToTheDecimals) {
  PictureEdit e(dec("12.5"), "@E 999.9");
  EXPECT_EQ(e.buffer(), " 12,5");
  type(e, "3");
  EXPECT_EQ(e.buffer(), "3  , ");  // the first digit replaced the value
  EXPECT_EQ(number_of(e), dec("3"));
  type(e, ",");
  EXPECT_EQ(e.buffer(), "  3,0");
  type(e, "7");
  EXPECT_EQ(number_of(e), dec("3.7"));
  EXPECT_TRUE(e.type_out());  // typed into the last position: the cursor stays

  PictureEdit n(dec("0"), "@EZ 999.99");
  EXPECT_EQ(n.buffer(), "   ,  ");
  type(n, "-.5");
  EXPECT_EQ(number_of(n), dec("-0.5"));

  PictureEdit t(dec("1234.5"), "@E 999,999.99");
  type(t, "1234567");
  EXPECT_EQ(number_of(t), dec("123456.7"));

  PictureEdit neg(dec("0"), "99999");
  type(neg, "-42");
  EXPECT_EQ(number_of(neg), dec("-42"));

  // No template: the field's shape.
  PictureEdit s(dec("0"), "@Z", {6, 2});
  type(s, "12.34");
  EXPECT_EQ(number_of(s), dec("12.34"));
}

TEST(PictureEdit, DatesAndDeletions) {
  PictureEdit d(Date(), "");
  EXPECT_EQ(d.buffer(), "    .  .  ");
  type(d, "20240230");
  EXPECT_EQ(d.buffer(), "2024.02.30");
  EXPECT_FALSE(d.value().has_value());  // no such day
  d.home();
  d.delete_to_end();
  EXPECT_EQ(std::get<Date>(*d.value()), Date());

  PictureEdit w(std::string("abc def gh"), "");
  w.delete_word();
  EXPECT_EQ(w.buffer(), "def gh    ");
  w.end();
  EXPECT_EQ(w.pos(), 6);
  w.home();
  w.right();
  w.right();
  w.right();
  w.delete_to_end();
  EXPECT_EQ(w.buffer(), "def       ");

  // A template shorter than the value keeps the rest of the value; a longer
  // one edits only as many characters as the value has.
  PictureEdit s(std::string("abcd"), "XX");
  type(s, "z");
  EXPECT_EQ(text_of(s), "zbcd");
  PictureEdit l(std::string("12"), "999");
  type(l, "345");
  EXPECT_EQ(text_of(l), "35");  // the last position is typed over
}

TEST(PictureEdit, LogicalTakesYesNoLetters) {
  PictureEdit l(false, "");
  EXPECT_FALSE(l.input('x', false));
  EXPECT_TRUE(l.input('y', false));
  EXPECT_EQ(l.buffer(), "T");
  EXPECT_TRUE(std::get<bool>(*l.value()));
}

}  // namespace
}  // namespace dz
