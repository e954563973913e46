// What the user is told of a status answer: the service's message in code
// page 852, in the shorter wording the program gives it.
#include "online/outcomes.h"

#include <gtest/gtest.h>

#include "core/cp852.h"
#include "online/invoice_document.h"

namespace dz::online {
namespace {

TEST(StatusOutcome, TheServicesWarningIsShortenedAsTheUserReadsIt) {
  const std::string answer =
      std::string("<QueryTransactionStatusResponse xmlns=\"") + kApiNamespace +
      "\" xmlns:common=\"" + kCommonNamespace +
      "\"><common:header><common:timestamp>2024-03-15T10:00:00.000Z</common:timestamp>"
      "</common:header><common:result><common:funcCode>OK</common:funcCode></common:result>"
      "<processingResults><processingResult>"
      "<invoiceStatus>DONE</invoiceStatus><businessValidationMessages>"
      "<validationResultCode>WARN</validationResultCode>"
      "<message>A módosító vagy érvénytelenítő számlára vonatkozóan az alapszámla nem "
      "található.</message></businessValidationMessages></processingResult>"
      "</processingResults></QueryTransactionStatusResponse>";
  const StatusOutcome o = status_outcome({answer, 200});
  EXPECT_EQ(o.ISTATUS, "DONE");
  EXPECT_TRUE(o.view_answer);
  EXPECT_EQ(o.message, "Az érvénytelenítő számlára az alapszámla nem található."_cp);
}

}  // namespace
}  // namespace dz::online
