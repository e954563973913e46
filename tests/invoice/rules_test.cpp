// The rules of invoice entry that need no table: numbers and types, line
// values and VAT totals, due dates, anonymous cash customers.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/cp852.h"
#include "invoice/cash_customer.h"
#include "invoice/due_date.h"
#include "invoice/invoice_numbers.h"
#include "invoice/vat_totals.h"

namespace dz::invoice {
namespace {

Decimal dec(std::string_view text) {
  return *Decimal::parse(text);
}

TEST(InvoiceNumbers, TheNextNumberFollowsTheLastOneWithinTheRange) {
  const struct {
    std::string_view last, first, next;
  } cases[] = {
      {"      ", "A00001", "A00001"},  // an empty series starts at ISZ
      {"A00005", "A00001", "A00006"},  // five invoices from ISZ: ISZ + 5
      {"A00099", "A00001", "A00100"}, {"   123", "", "   124"},
      {"      ", "", "     1"},       {"    12", "100", "   100"},
  };
  for (const auto& c : cases) EXPECT_EQ(next_number(c.last, c.first), c.next) << c.last;
}

TEST(InvoiceNumbers, TheRangeEndsAtItsLastNumberAndAtSixCharacters) {
  EXPECT_FALSE(beyond_range("A00099", "A00099"));
  EXPECT_TRUE(beyond_range("A00100", "A00099"));
  EXPECT_TRUE(beyond_range(next_number("A99999", "A00001"), "A99999"));
  EXPECT_TRUE(beyond_range(next_number("999999", ""), "999999"));
  EXPECT_EQ(beyond_range_message("A00100"), "A00100 már az intervallumon túli!  (konstansok)"_cp);
}

TEST(InvoiceNumbers, ShortAndZeroLedNumbersAreRefused) {
  const struct {
    std::string_view typed;
    NumberFault fault;
  } cases[] = {{"1", NumberFault::kShort},
               {"01", NumberFault::kShort},
               {"012345", NumberFault::kLeadingZero},
               {"  ", NumberFault::kBlank},
               {"123", NumberFault::kNone},
               {"A00001", NumberFault::kNone}};
  for (const auto& c : cases) EXPECT_EQ(number_fault(c.typed), c.fault) << c.typed;
  EXPECT_EQ(right_justified("123 "), "   123");
}

TEST(InvoiceNumbers, TypesFollowTheBusinessYear) {
  const struct {
    std::string_view type;
    int year;
    bool valid;
  } cases[] = {{"V ", 2024, true}, {"VH", 2003, true},  {"VU", 2003, false}, {"VU", 2004, true},
               {"VS", 2002, true}, {"VS", 2003, false}, {"VX", 2024, false}};
  for (const auto& c : cases)
    EXPECT_EQ(type_valid(c.type, c.year), c.valid) << c.type << " " << c.year;
  EXPECT_TRUE(USTORNO("VU"));
  EXPECT_TRUE(HELYESB("VH"));
  EXPECT_FALSE(USTORNO("V "));
}

TEST(VatTotals, LinesAddUpByKeyAndBucketAndTheGrossRoundsEachBucket) {
  const std::vector<std::string> keys = {"27 27%", "5  5%", "0  mentes", "MN mentes", "AK kivul"};
  VatTotals two_lines(keys);
  two_lines.add("27", dec("100.40"));
  two_lines.add("27", dec("100.40"));
  EXPECT_EQ(two_lines.bucket("AFA27"), dec("200.80"));
  EXPECT_EQ(two_lines.gross(), Decimal(255));  // 201 + 54

  VatTotals five(keys);
  five.add("5 ", dec("1234.56"));
  EXPECT_EQ(five.gross(), Decimal(1297));  // 1235 + 62
  EXPECT_EQ(five.per_key()[1], dec("1234.56"));

  VatTotals exempt(keys);
  exempt.add("AK", dec("10.50"));
  exempt.add("XY", dec("1.20"));  // no such key: counted as MN
  EXPECT_EQ(exempt.bucket("AFAMN"), dec("11.70"));
  EXPECT_EQ(exempt.per_key()[3], dec("1.20"));
  EXPECT_EQ(exempt.per_key()[4], dec("10.50"));
  EXPECT_EQ(exempt.gross(), Decimal(12));
}

TEST(VatTotals, ALineValueHasTwoDecimalsRoundedHalfAwayFromZero) {
  EXPECT_EQ(line_value(dec("12.345"), Decimal(3)), dec("37.04"));
  EXPECT_EQ(line_value(dec("12.345"), Decimal(-3)), dec("-37.04"));
}

TEST(DueDate, CashIsDueAtOnceTermsCountCalendarOrBankDays) {
  const Date issued = *Date::from_ymd(2024, 3, 15);
  EXPECT_EQ(ESEDA('P', issued, {8, 5}), issued);
  EXPECT_EQ(ESEDA('A', issued, {8, 0}), issued + 8);
  EXPECT_EQ(ESEDA('A', issued, {0, 5}), issued + BANKNAP(issued, 5));
  EXPECT_TRUE(ESEDA('A', issued, {0, 0}).empty());
}

TEST(CashCustomer, AnonymousCashCustomersAreRefusedFrom2016) {
  EXPECT_TRUE(cash_customer_refused("Készpénzes vevő"_cp, 2016));
  EXPECT_FALSE(cash_customer_refused("Készpénzes vevő"_cp, 2015));
  EXPECT_TRUE(cash_customer_refused("  Magánvevő Kovács"_cp, 2024));
  EXPECT_TRUE(cash_customer_refused("Készpénzes vevô"_cp, 2024));
  EXPECT_FALSE(cash_customer_refused("Nagy István"_cp, 2024));
}

}  // namespace
}  // namespace dz::invoice
