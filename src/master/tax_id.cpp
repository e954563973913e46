#include "master/tax_id.h"

#include <algorithm>

namespace dz::master {

bool tax_id_correct(std::string_view number) {
  if (number.size() != 10 || number[0] != '8') return false;
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (i + 1) * (number[i] - '0');
  return sum % 11 == number[9] - '0';
}

}  // namespace dz::master
