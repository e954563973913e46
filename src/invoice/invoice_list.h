// The figures of the invoice turnover list: each invoice's net and VAT from
// its header's buckets, and the totals the list closes with, the cash
// invoices' rounding difference among them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/decimal.h"

namespace dz::invoice {

// The header buckets the list adds up into an invoice's net: every bucket
// but AFAKH (and AFA10, which is none), with the rate each is taxed at
// (-1 for the keys that are not rates, 0 for the zero rate).
struct ListedBucket {
  std::string_view field;
  int rate;
};
inline constexpr std::array<ListedBucket, 13> kListedBuckets = {{{"AFAMN", -1},
                                                                 {"AFAAK", -1},
                                                                 {"AFAAJ", -1},
                                                                 {"AFANF", -1},
                                                                 {"AFAFO", -1},
                                                                 {"AFA0", 0},
                                                                 {"AFA5", 5},
                                                                 {"AFA12", 12},
                                                                 {"AFA15", 15},
                                                                 {"AFA18", 18},
                                                                 {"AFA20", 20},
                                                                 {"AFA25", 25},
                                                                 {"AFA27", 27}}};

// One invoice as the list counts it.
struct ListedAmounts {
  std::array<Decimal, kListedBuckets.size()> buckets{};  // in kListedBuckets order
  Decimal gross;                                         // VEGOSSZ
  Decimal spirit_tax;                                    // SZADO
  char payment = ' ';                                    // FIZMOD

  Decimal net() const;
  // Each rate's bucket × rate / 100 rounded to whole forints, added up.
  Decimal vat() const;
};

struct ListTotals {
  int count = 0;
  Decimal net, vat, gross;
  Decimal cash_gross;    // the cash invoices' gross totals
  Decimal cash_payable;  // their gross + spirit tax, cash-rounded (OTKEREK)

  // `MUEV`, `HO`: the business year and the processing month the cash
  // rounding depends on.
  void add(const ListedAmounts& invoice, std::string_view MUEV, std::string_view HO);
  Decimal cash_difference() const { return cash_payable - cash_gross; }
};

}  // namespace dz::invoice
