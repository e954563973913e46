#include "online/xml_values.h"

#include <cstdio>

#include "core/text.h"

namespace dz::online {

std::string XTRA(Decimal number) {
  const bool fraction = number != number.truncate();
  return std::string(trim(number.to_field(10, fraction ? 2 : 0)));
}

std::string DTOX(Date date) {
  if (date.empty()) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
  return text;
}

}  // namespace dz::online
