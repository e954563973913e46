// The money of an invoice's lines: a line's value, its net value added up by
// VAT key and into the header's buckets, and the gross total the header
// keeps. Rounding is half away from zero throughout.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.h"
#include "session/value_lists.h"

namespace dz::invoice {

// The year's VAT keys as KAFAKULCS lists them, for VatTotals.
std::vector<std::string> key_texts(const std::vector<session::VatKey>& keys);

// Unit price × quantity, to two decimals.
Decimal line_value(Decimal price, Decimal quantity);

// One VAT bucket of the invoice header: its field and its rate, -1 for the
// buckets of keys that are not rates.
struct Bucket {
  std::string_view field;
  int rate;
};
// Every bucket entry keeps, in the header's field order; AFA10 is not one.
inline constexpr std::array<Bucket, 14> kBuckets = {{{"AFAMN", -1},
                                                     {"AFAAK", -1},
                                                     {"AFAAJ", -1},
                                                     {"AFANF", -1},
                                                     {"AFAKH", -1},
                                                     {"AFAFO", -1},
                                                     {"AFA0", 0},
                                                     {"AFA5", 5},
                                                     {"AFA12", 12},
                                                     {"AFA15", 15},
                                                     {"AFA18", 18},
                                                     {"AFA20", 20},
                                                     {"AFA25", 25},
                                                     {"AFA27", 27}}};

class VatTotals {
 public:
  // `keys`: the year's VAT keys as KAFAKULCS lists them (code, blank,
  // description).
  explicit VatTotals(std::vector<std::string> keys = {});

  // Adds a line's value under its VAT code: to the first key that begins
  // with the code (to "MN" when none does), and to the bucket of its rate, or
  // to AFAMN when the code is no rate or a rate without a bucket.
  void add(std::string_view code, Decimal value);
  // Everything back to zero.
  void clear();

  // AFAKODO: the net total of each key, parallel to the keys.
  const std::vector<Decimal>& per_key() const { return per_key_; }
  // The bucket of the header field `field` ("AFA27").
  Decimal bucket(std::string_view field) const;
  // VEGOSSZ: each bucket rounded to whole forints, plus for each rate the
  // bucket's VAT rounded to whole forints.
  Decimal gross() const;

 private:
  std::vector<std::string> keys_;
  std::vector<Decimal> per_key_;
  std::array<Decimal, kBuckets.size()> buckets_{};
};

}  // namespace dz::invoice
