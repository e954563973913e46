#include "invoice/amount_in_words.h"

#include <string_view>

#include "core/cp852.h"

namespace dz::invoice {

namespace {

constexpr std::string_view kOnes[10] = {"",      "egy"_cp, "kettö"_cp, "három"_cp, "négy"_cp,
                                        "öt"_cp, "hat"_cp, "hét"_cp,   "nyolc"_cp, "kilenc"_cp};
constexpr std::string_view kTens[10] = {
    "",         "tíz"_cp,    "húsz"_cp,   "harminc"_cp,  "negyven"_cp,
    "ötven"_cp, "hatvan"_cp, "hetven"_cp, "nyolcvan"_cp, "kilencven"_cp};

// The words of a group of three digits of `n`, counted from the right.
std::string group(std::int64_t n, int thousands) {
  for (int i = 0; i < thousands; ++i) n /= 1000;
  const int g = static_cast<int>(n % 1000);
  return HAROMSZAM(g / 100, g / 10 % 10, g % 10);
}

void capitalise(std::string& words) {
  static constexpr std::string_view kSmallO = "ö"_cp, kCapitalO = "Ö"_cp;
  if (words.empty()) return;
  if (words[0] == kSmallO[0])
    words[0] = kCapitalO[0];
  else if (words[0] >= 'a' && words[0] <= 'z')
    words[0] = static_cast<char>(words[0] - 'a' + 'A');
}

}  // namespace

std::string HAROMSZAM(int hundreds, int tens, int ones) {
  std::string words;
  if (hundreds != 0) words += std::string(kOnes[hundreds]) + std::string("száz"_cp);
  if ((tens == 1 || tens == 2) && ones != 0)
    words += tens == 1 ? "tizen" : "huszon";
  else
    words += kTens[tens];
  words += kOnes[ones];
  return words;
}

std::string AZAZ(Decimal n) {
  if (n.is_negative() || n > Decimal(999'999'999) || n.truncate(0) != n) return " ";
  if (n.is_zero()) return "Nulla";
  const std::int64_t whole = n.whole();
  std::string words = group(whole, 2);
  if (!words.empty()) words += std::string("millió"_cp);
  const std::string thousands = group(whole, 1);
  if (!thousands.empty()) words += thousands + "ezer";
  const std::string units = group(whole, 0);
  if (whole > 2000 && !units.empty()) words += "-";
  words += units;
  capitalise(words);
  return words;
}

}  // namespace dz::invoice
