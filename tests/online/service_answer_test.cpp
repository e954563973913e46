// The service's answers read by namespace: the same answer written with the
// common namespace as "ns2:", "common:", another prefix or a default
// namespace reads the same; the HTTP status decides what an answer is; and
// what each answer means for the log and the user, with no attempt left
// without its word.
#include "online/service_answer.h"

#include <gtest/gtest.h>

#include "core/cp852.h"
#include "core/text.h"
#include "online/invoice_document.h"
#include "online/outcomes.h"

namespace dz::online {
namespace {

// How a hand-written answer binds its namespaces: the prefixes of the api
// and the common namespace ("" writes the element unprefixed, declaring its
// namespace as the default where it changes).
struct Style {
  const char* what;
  std::string api, common;
};

const Style kStyles[] = {
    {"ns2", "", "ns2"},
    {"common", "", "common"},
    {"other prefixes", "a", "nav"},
    {"api under a prefix the service gives the common one", "ns2", "ns3"},
    {"default namespaces", "", ""},
};

std::string tag(const std::string& prefix, std::string_view local) {
  return prefix.empty() ? std::string(local) : prefix + ":" + std::string(local);
}

// An element of the common namespace holding `inner`.
std::string common(const Style& st, std::string_view local, const std::string& inner) {
  const std::string name = tag(st.common, local);
  const std::string declared =
      st.common.empty() ? std::string(" xmlns=\"") + kCommonNamespace + "\"" : "";
  return "<" + name + declared + ">" + inner + "</" + name + ">";
}

std::string api(const Style& st, std::string_view local, const std::string& inner) {
  const std::string name = tag(st.api, local);
  const std::string declared =
      st.api.empty() && st.common.empty() ? std::string(" xmlns=\"") + kApiNamespace + "\"" : "";
  return "<" + name + declared + ">" + inner + "</" + name + ">";
}

// An answer of `root` with its header and result, then `body` (api
// elements written by the caller in the same style).
std::string answer(const Style& st, std::string_view root, std::string_view func,
                   std::string_view error, const std::string& body) {
  std::string declarations =
      std::string(" xmlns") + (st.api.empty() ? "" : ":" + st.api) + "=\"" + kApiNamespace + "\"";
  if (!st.common.empty()) declarations += " xmlns:" + st.common + "=\"" + kCommonNamespace + "\"";
  const std::string name = tag(st.api, root);
  std::string result = common(st, "funcCode", std::string(func));
  if (!error.empty()) result += common(st, "errorCode", std::string(error));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + name + declarations + ">" +
         common(st, "header",
                common(st, "requestId", "RID20260105100000ABC") +
                    common(st, "timestamp", "2026-01-05T10:00:00.123Z")) +
         common(st, "result", result) + body + "</" + name + ">";
}

TEST(ServiceAnswer, ReadsTheSameWhateverThePrefixes) {
  for (const Style& st : kStyles) {
    SCOPED_TRACE(st.what);
    const std::string token = answer(st, "TokenExchangeResponse", "OK", "",
                                     api(st, "encodedExchangeToken", "c2VjcmV0") +
                                         api(st, "tokenValidityFrom", "2026-01-05T10:00:00.123Z"));
    const ServiceAnswer a({token, 200});
    EXPECT_FALSE(a.not_reached());
    EXPECT_EQ(a.funcCode(), "OK");
    EXPECT_EQ(a.errorCode(), "");
    EXPECT_EQ(a.timestamp(), "2026-01-05T10:00:00.123Z");
    EXPECT_EQ(a.value(Ns::kApi, "encodedExchangeToken"), "c2VjcmV0");
    // A value of another namespace is not taken for it.
    EXPECT_FALSE(a.has(Ns::kCommon, "encodedExchangeToken"));
    EXPECT_FALSE(a.has(Ns::kApi, "funcCode"));
    const std::string kept = without_token(token);
    EXPECT_EQ(kept.find("c2VjcmV0"), std::string::npos) << kept;
    EXPECT_EQ(ServiceAnswer({kept}).funcCode(), "OK");

    const ServiceAnswer refused(
        {answer(st, "GeneralErrorResponse", "ERROR", "INVALID_REQUEST_SIGNATURE", ""), 400});
    EXPECT_EQ(refused.funcCode(), "ERROR");
    EXPECT_EQ(refused.errorCode(), "INVALID_REQUEST_SIGNATURE");
  }
}

// Only a 200 carries the service's word as it stands; anything else is an
// error answer when it has a result, and no answer when it has none.
TEST(ServiceAnswer, TheHttpStatusDecides) {
  const Style& ns2 = kStyles[0];
  const std::string ok = answer(ns2, "ManageInvoiceResponse", "OK", "", "");
  const std::string refused = answer(ns2, "GeneralErrorResponse", "ERROR", "FORBIDDEN", "");
  const std::string exception = std::string("<GeneralExceptionResponse xmlns=\"") +
                                kCommonNamespace +
                                "\"><funcCode>ERROR</funcCode><errorCode>INVALID_REQUEST"
                                "</errorCode></GeneralExceptionResponse>";
  const std::string page =
      "<html><head><title>x</title></head><body><h1> 502 Bad Gateway </h1><p>nginx</body>";
  struct Case {
    Reply reply;
    const char *funcCode, *errorCode, *heading;
  };
  const Case cases[] = {
      {{ok, 200}, "OK", "", ""},
      {{ok, 0}, "OK", "", ""},  // an outside sender's file: no status to go by
      {{ok, 500}, "ERROR", "", ""},
      {{refused, 500}, "ERROR", "FORBIDDEN", ""},
      {{exception, 400}, "ERROR", "INVALID_REQUEST", ""},
      {{"", 500}, "", "", ""},
      {{page, 502}, "", "", "502 Bad Gateway"},
      {{"Generic exception occurred!", 500}, "", "", ""},
      {{"<funcCode>OK</funcCode>", 200}, "", "", ""},  // no namespace: not the service's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.text + " / " + std::to_string(c.reply.http_status));
    const ServiceAnswer a(c.reply);
    EXPECT_EQ(a.funcCode(), c.funcCode);
    EXPECT_EQ(a.errorCode(), c.errorCode);
    EXPECT_EQ(a.heading(), c.heading);
    EXPECT_FALSE(a.not_reached());
  }
  EXPECT_TRUE(ServiceAnswer({"HIBA - connection refused"}).not_reached());
  EXPECT_EQ(ServiceAnswer({"HIBA - connection refused"}).funcCode(), "");
}

// What a submission's answers mean for its log record and for the user:
// every failed attempt has its message.
TEST(SubmissionOutcome, EveryAttemptEndsWithAStatusOrAMessage) {
  const Style& st = kStyles[1];
  const std::string token_ok =
      answer(st, "TokenExchangeResponse", "OK", "", api(st, "encodedExchangeToken", "eA=="));
  const std::string taken =
      answer(st, "ManageInvoiceResponse", "OK", "", api(st, "transactionId", "SIM0123456789ABC"));
  const std::string asked = "2026-01-05T09:59:59.000Z";
  struct Case {
    const char* what;
    Reply token, invoice;
    std::string not_sent;
    const char *TRESP, *IRESP, *TRANSID, *TQTSTAMP, *message;
  };
  const Case cases[] = {
      {"taken",
       {token_ok, 200},
       {taken, 200},
       "",
       "OK",
       "OK",
       "SIM0123456789ABC",
       "2026-01-05T10:00:00.123Z",
       ""},
      {"unknown user (401)",
       {answer(st, "GeneralErrorResponse", "ERROR", "INVALID_SECURITY_USER", ""), 401},
       {},
       "",
       "ERROR",
       "",
       "",
       "2026-01-05T10:00:00.123Z",
       "Ismeretlen felhasználó kavarna."},
      {"bad signature (400)",
       {answer(st, "GeneralErrorResponse", "ERROR", "INVALID_REQUEST_SIGNATURE", ""), 400},
       {},
       "",
       "ERROR",
       "",
       "",
       "2026-01-05T10:00:00.123Z",
       "Token. NAV szerver döglődés. INVALID_REQUEST_SIGNATURE"},
      {"token: 500 without a body",
       {"", 500},
       {},
       "",
       "",
       "",
       "",
       "2026-01-05T09:59:59.000Z",
       "Token. Nincs NAV válasz. HTTP 500"},
      {"token: a gateway's page",
       {"<html><body><h1>503 Service Unavailable</h1></body></html>", 503},
       {},
       "",
       "",
       "",
       "",
       "2026-01-05T09:59:59.000Z",
       "Token. 503 Service Unavailable"},
      {"token: nothing left by an outside sender",
       {"", 0},
       {},
       "",
       "",
       "",
       "",
       "2026-01-05T09:59:59.000Z",
       "Token. Nincs NAV válasz."},
      {"token the exchange key cannot open",
       {token_ok, 200},
       {},
       std::string("Token. A cserekulcs nem nyitja a tokent."_cp),
       "OK",
       "",
       "",
       "2026-01-05T10:00:00.123Z",
       "Token. A cserekulcs nem nyitja a tokent."},
      {"invoice: 500 without a body",
       {token_ok, 200},
       {"", 500},
       "",
       "OK",
       "",
       "",
       "2026-01-05T10:00:00.123Z",
       "Invoice. Nincs NAV válasz. HTTP 500"},
      {"invoice: a gateway's page",
       {token_ok, 200},
       {"<html><body><h1>502 Bad Gateway</h1></body></html>", 502},
       "",
       "OK",
       "",
       "",
       "2026-01-05T10:00:00.123Z",
       "Invoice. 502 Bad Gateway"},
      {"invoice: malformed request (400)",
       {token_ok, 200},
       {std::string("<GeneralExceptionResponse xmlns=\"") + kCommonNamespace +
            "\"><funcCode>ERROR</funcCode><errorCode>INVALID_REQUEST</errorCode>"
            "</GeneralExceptionResponse>",
        400},
       "",
       "OK",
       "ERROR",
       "",
       "2026-01-05T10:00:00.123Z",
       "Invoice. INVALID_REQUEST"},
      {"invoice: taken without a transaction id",
       {token_ok, 200},
       {answer(st, "ManageInvoiceResponse", "OK", "", ""), 200},
       "",
       "OK",
       "OK",
       "",
       "2026-01-05T10:00:00.123Z",
       "Invoice. Nincs tranzakció azonosító."},
      {"no stored document",
       {},
       {},
       std::string("Nincs meg a számla XML-je: OSAXML\\sz 1.xml"_cp),
       "",
       "",
       "",
       "2026-01-05T09:59:59.000Z",
       "Nincs meg a számla XML-je: OSAXML\\sz 1.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SubmissionOutcome o =
        submission_outcome({asked, c.token, c.invoice, c.not_sent}, " Ismételni!");
    EXPECT_EQ(o.TRESP, c.TRESP);
    EXPECT_EQ(o.IRESP, c.IRESP);
    EXPECT_EQ(o.TRANSID, c.TRANSID);
    EXPECT_EQ(o.TQTSTAMP, c.TQTSTAMP);
    EXPECT_EQ(o.message, utf8_to_cp852(c.message));
    EXPECT_EQ(o.failed, o.TRANSID.empty());
    // What failed is said, and that it is to be repeated.
    EXPECT_EQ(o.shown.text.ends_with(" Ismételni!"), o.failed) << o.shown.text;
  }
}

// A status answer that gives no status of the transaction leaves the
// record's status as it was (NOANSWER when it had none), so the processing
// check asks again.
TEST(StatusOutcome, AnAnswerWithoutAStatusKeepsTheEarlierOne) {
  const Style& st = kStyles[4];
  const std::string unknown = answer(st, "QueryTransactionStatusResponse", "OK", "", "");
  const std::string done =
      answer(st, "QueryTransactionStatusResponse", "OK", "",
             api(st, "processingResults",
                 api(st, "processingResult",
                     api(st, "index", "1") + api(st, "invoiceStatus", "DONE") +
                         api(st, "businessValidationMessages",
                             api(st, "validationResultCode", "WARN") +
                                 api(st, "message", "A módosító vagy vonatkozóan rendben")))));
  const std::string refused = answer(st, "GeneralErrorResponse", "ERROR", "OPERATION_FAILED", "");
  struct Case {
    const char* what;
    Reply reply;
    bool keep;
    const char *ISTATUS, *VRESULT, *message, *shown;
  };
  const Case cases[] = {
      {"unknown transaction",
       {unknown, 200},
       true,
       "",
       "",
       "A NAV nem ismeri a tranzakciót",
       " A NAV nem ismeri a tranzakciót"},
      {"refused query",
       {refused, 500},
       true,
       "",
       "",
       "Lekérdezés. OPERATION_FAILED",
       " Lekérdezés. OPERATION_FAILED"},
      {"done with a warning",
       {done, 200},
       false,
       "DONE",
       "WARN",
       "Az rendben",
       " Feldolgozva, de figyelmeztetések. "},
      {"no answer",
       {"", 500},
       false,
       "NOANSWER",
       "",
       "Nincs NAV válasz a lekérdezésre.",
       " Nincs NAV válasz a lekérdezésre. ???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StatusOutcome o = status_outcome(c.reply);
    EXPECT_EQ(o.keep_status, c.keep);
    EXPECT_EQ(o.ISTATUS, c.ISTATUS);
    EXPECT_EQ(o.VRESULT, c.VRESULT);
    EXPECT_EQ(o.message, utf8_to_cp852(c.message));
    EXPECT_EQ(o.shown.text, utf8_to_cp852(c.shown));
  }
  EXPECT_EQ(kept_status("RECEIVED  "), "RECEIVED");
  EXPECT_EQ(kept_status("          "), "NOANSWER");
}

}  // namespace
}  // namespace dz::online
