// Numbers and dates as the invoice data document writes them.
#include "online/xml_values.h"

#include <gtest/gtest.h>

namespace dz::online {
namespace {

TEST(XmlValues, NumbersFitTenCharactersWithTwoDecimalsAtMost) {
  const struct {
    const char* number;
    const char* written;
  } cases[] = {
      {"1270.40", "1270.40"},
      {"270", "270"},
      {"0", "0"},
      {"1.5", "1.50"},
      {"270.108", "270.11"},
      {"-0.004", "0.00"},
      {"-480", "-480"},
      {"9999999.99", "9999999.99"},
      {"1234567890", "1234567890"},
      {"12345678.9", "**********"},
      {"-1234567890", "**********"},
  };
  for (const auto& c : cases) EXPECT_EQ(XTRA(*Decimal::parse(c.number)), c.written) << c.number;
}

TEST(XmlValues, DatesAreIsoAndTheEmptyDateIsEmpty) {
  EXPECT_EQ(DTOX(*Date::from_ymd(2018, 7, 1)), "2018-07-01");
  EXPECT_EQ(DTOX(Date()), "");
}

}  // namespace
}  // namespace dz::online
