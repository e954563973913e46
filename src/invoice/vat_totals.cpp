#include "invoice/vat_totals.h"

#include <algorithm>

#include "core/text.h"

namespace dz::invoice {

namespace {

// The rate a VAT code names ("27", "5 ", "0 "); -1 when it names none.
int rate_of(std::string_view code) {
  const std::string_view digits = trim(code);
  if (digits.empty()) return -1;
  int rate = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    rate = rate * 10 + (c - '0');
  }
  return rate;
}

std::size_t bucket_of(int rate) {
  for (std::size_t i = 0; i < kBuckets.size(); ++i)
    if (rate >= 0 && kBuckets[i].rate == rate) return i;
  return 0;  // AFAMN
}

}  // namespace

std::vector<std::string> key_texts(const std::vector<session::VatKey>& keys) {
  std::vector<std::string> texts;
  for (const session::VatKey& k : keys) texts.push_back(k.KAFAKULCS);
  return texts;
}

Decimal line_value(Decimal price, Decimal quantity) {
  return (price * quantity).round(2);
}

VatTotals::VatTotals(std::vector<std::string> keys)
    : keys_(std::move(keys)), per_key_(keys_.size()) {}

void VatTotals::add(std::string_view code, Decimal value) {
  auto key = std::find_if(keys_.begin(), keys_.end(),
                          [code](const std::string& k) { return k.starts_with(code); });
  if (key == keys_.end())
    key = std::find_if(keys_.begin(), keys_.end(),
                       [](const std::string& k) { return k.starts_with("MN"); });
  if (key != keys_.end()) per_key_[static_cast<std::size_t>(key - keys_.begin())] += value;
  buckets_[bucket_of(rate_of(code))] += value;
}

void VatTotals::clear() {
  std::fill(per_key_.begin(), per_key_.end(), Decimal());
  buckets_.fill(Decimal());
}

Decimal VatTotals::bucket(std::string_view field) const {
  for (std::size_t i = 0; i < kBuckets.size(); ++i)
    if (kBuckets[i].field == field) return buckets_[i];
  return Decimal();
}

Decimal VatTotals::gross() const {
  Decimal total;
  for (std::size_t i = 0; i < kBuckets.size(); ++i) {
    total += buckets_[i].round(0);
    if (kBuckets[i].rate > 0) total += (buckets_[i] * Decimal(kBuckets[i].rate) / 100).round(0);
  }
  return total;
}

}  // namespace dz::invoice
