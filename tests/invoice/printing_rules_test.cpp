// The small rules of printed invoices and the invoice list: cash rounding,
// the amount in words, the rate a line's VAT is printed with, the payment
// mode's text, and the list's totals.
#include <gtest/gtest.h>

#include "core/cp852.h"
#include "invoice/amount_in_words.h"
#include "invoice/cash_rounding.h"
#include "invoice/invoice_list.h"
#include "invoice/invoice_printout.h"

namespace dz::invoice {
namespace {

// Expects a text that parses; every case here passes one.
Decimal d(std::string_view text) {
  return *Decimal::parse(text);
}

// From March 2008 on, a final digit of 1 or 2 rounds down to 0, 3, 4, 6 or 7 goes to 5, and 8 or 9
// goes up to the next ten, so 1297 in 2024.03 gives 1295. Negative amounts round the same way by
// their absolute value (-1297 gives -1295). Amounts from 2008.02 or 2007.12 are left as they are.
TEST(CashRounding, RoundsToTheNearestFiveFromMarch2008) {
  struct Case {
    const char *amount, *year, *month, *rounded;
  };
  const Case cases[] = {
      {"1290", "2024", "03", "1290"},   {"1291", "2024", "03", "1290"},
      {"1292", "2024", "03", "1290"},   {"1293", "2024", "03", "1295"},
      {"1294", "2024", "03", "1295"},   {"1295", "2024", "03", "1295"},
      {"1296", "2024", "03", "1295"},   {"1297", "2024", "03", "1295"},
      {"1298", "2024", "03", "1300"},   {"1299", "2024", "03", "1300"},
      {"-1297", "2024", "03", "-1295"}, {"-1293", "2024", "03", "-1295"},
      {"-1291", "2024", "03", "-1290"}, {"0", "2024", "03", "0"},
      {"1297", "2008", "02", "1297"},   {"1297", "2008", "03", "1295"},
      {"1297", "2007", "12", "1297"},   {"1297", "2021", "01", "1295"},
  };
  // The year and month are passed as texts, and each failure names the amount with them.
  for (const Case& c : cases)
    EXPECT_EQ(OTKEREK(d(c.amount), c.year, c.month), d(c.rounded))
        << c.amount << " in " << c.year << "." << c.month;
}

// The cases show a capitalised first word and a hyphen before the last group only above two
// thousand ("Egyezeregy" but "Kettöezer-egy"). A billion or more, a negative amount or a fraction
// gives a single space.
TEST(AmountInWords, WritesEveryCaseAsTheInvoiceDoes) {
  struct Case {
    const char* n;
    std::string_view words;
  };
  const Case cases[] = {
      {"0", "Nulla"},
      {"1", "Egy"},
      {"2", "Kettö"_cp},
      {"5", "Öt"_cp},
      {"11", "Tizenegy"},
      {"20", "Húsz"_cp},
      {"22", "Huszonkettö"_cp},
      {"100", "Egyszáz"_cp},
      {"200", "Kettöszáz"_cp},
      {"1000", "Egyezer"},
      {"1001", "Egyezeregy"},
      {"1297", "Egyezerkettöszázkilencvenhét"_cp},
      {"2000", "Kettöezer"_cp},
      {"2001", "Kettöezer-egy"_cp},
      {"12345", "Tizenkettöezer-háromszáznegyvenöt"_cp},
      {"1000005", "Egymillió-öt"_cp},
      {"1200003", "Egymilliókettöszázezer-három"_cp},
      {"999999999",
       "Kilencszázkilencvenkilencmilliókilencszázkilencvenkilencezer-kilencszázkilencvenkilenc"_cp},
      {"1000000000", " "},
      {"-5", " "},
      {"12.5", " "},
  };
  for (const Case& c : cases) EXPECT_EQ(AZAZ(d(c.n)), c.words) << c.n;
}

// The arguments are the hundreds, tens and ones digits. The words are lower case, and all zeros
// give an empty string, so a zero group adds nothing to the amount.
TEST(AmountInWords, GroupOfThreeDigits) {
  EXPECT_EQ(HAROMSZAM(0, 0, 0), "");
  EXPECT_EQ(HAROMSZAM(1, 1, 0), std::string("egyszáztíz"_cp));
  EXPECT_EQ(HAROMSZAM(2, 2, 2), std::string("kettöszázhuszonkettö"_cp));
  EXPECT_EQ(HAROMSZAM(0, 2, 0), std::string("húsz"_cp));
}

// The list holds comma-bounded codes. Only "5 ", "18" and "27" are in it and yield their numbers;
// "12", "MN" and "AM" are not listed and yield 0, like "0 ".
TEST(PrintedRate, OnlyTheCodesListedPrintTheirRate) {
  for (const auto& [code, rate] : std::initializer_list<std::pair<const char*, int>>{
           {"27", 27}, {"5 ", 5}, {"18", 18}, {"0 ", 0}, {"12", 0}, {"MN", 0}, {"AM", 0}})
    EXPECT_EQ(printed_rate(",5 ,18,27,", code), rate) << code;
}

// The entry whose first character is the mode letter is used from its third character on, with
// trailing blanks dropped. A letter with no entry gives a space and the letter.
TEST(PaymentText, FromTheThirdCharacterOfTheListEntry) {
  const std::vector<std::string> modes = {std::string("P  készpénz  "_cp),
                                          std::string("A  átutalás"_cp)};
  EXPECT_EQ(payment_text(modes, 'P'), std::string(" készpénz"_cp));
  EXPECT_EQ(payment_text(modes, 'A'), std::string(" átutalás"_cp));
  EXPECT_EQ(payment_text(modes, 'X'), " X");  // older data with a letter no longer listed
}

// Puts the net into the last of kListedBuckets and sets only the gross, the payment letter and the
// spirit tax.
ListedAmounts listed(std::string_view net27, std::string_view gross, char payment,
                     std::string_view spirit_tax = "0") {
  ListedAmounts a;
  a.buckets[kListedBuckets.size() - 1] = d(net27);
  a.gross = d(gross);
  a.payment = payment;
  a.spirit_tax = d(spirit_tax);
  return a;
}

// Only 'P' invoices add to cash_gross and cash_payable, and the difference is payable minus gross:
// 1295 - 1297 = -2. The storno cancels both sums, giving 0. Before 2021 the spirit tax joins the
// payable: 1297 + 500 = 1797, rounded to 1795, a difference of 498. The count covers every
// invoice.
TEST(ListTotals, CashRoundingDifferenceOfCashInvoicesOnly) {
  struct Case {
    const char* name;
    std::vector<ListedAmounts> invoices;
    const char* year;
    const char *cash_gross, *cash_payable, *difference;
  };
  const Case cases[] = {
      {"cash 1297", {listed("1021.26", "1297", 'P')}, "2024", "1297", "1295", "-2"},
      {"and its storno",
       {listed("1021.26", "1297", 'P'), listed("-1021.26", "-1297", 'P')},
       "2024",
       "0",
       "0",
       "0"},
      {"transfer", {listed("1021.26", "1297", 'A')}, "2024", "0", "0", "0"},
      {"spirit tax before 2021",
       {listed("1021.26", "1297", 'P', "500")},
       "2020",
       "1297",
       "1795",
       "498"},
  };
  for (const Case& c : cases) {
    ListTotals t;
    // Every invoice is added in month 03 of its case's year, which is within the rounding period
    // for every year used.
    for (const ListedAmounts& a : c.invoices) t.add(a, c.year, "03");
    EXPECT_EQ(t.cash_gross, d(c.cash_gross)) << c.name;
    EXPECT_EQ(t.cash_payable, d(c.cash_payable)) << c.name;
    EXPECT_EQ(t.cash_difference(), d(c.difference)) << c.name;
    EXPECT_EQ(t.count, static_cast<int>(c.invoices.size())) << c.name;
  }
}

// VAT is taken per bucket and rounded to whole forints before summing: 100.40 at 5 % is 5.02,
// giving 5, and 200.80 at 27 % is 54.216, giving 54. The untaxed bucket adds to the net only, so
// the net is 100 + 100.40 + 200.80 = 401.20.
TEST(ListedAmounts, VatIsRoundedPerRate) {
  ListedAmounts a;
  a.buckets[0] = d("100");      // AFAMN: net, no VAT
  a.buckets[6] = d("100.40");   // AFA5
  a.buckets[12] = d("200.80");  // AFA27
  EXPECT_EQ(a.net(), d("401.20"));
  EXPECT_EQ(a.vat(), d("5") + d("54"));
}

}  // namespace
}  // namespace dz::invoice
