// The exchange with the service: the published signature examples and the
// token cipher as test vectors, the requests valid against the API schema,
// and round trips with the simulator over HTTPS with a certificate of its
// own, where every refusal the service makes reaches the caller as its
// answer with its HTTP status and an unreachable service as a "HIBA" text.
#include "online/exchange.h"

#include <gtest/gtest.h>

#include "documents.h"
#include "online/crypto.h"
#include "online/service_answer.h"
#include "simulated_service.h"

namespace dz::online {
namespace {

std::string sample_invoice() {
  return dz::testing::sample_invoice(navsim::User().tax_number);
}

TEST(Signature, PublishedExamples) {
  const RequestHeader worked{"TSTKFT1222564", "2017-12-30T18:25:45.000Z"};
  const std::string key = "ce-8f5e-215119fa7dd621DLMRHRLH2S";
  const std::string h1 = sha3_512_hex("CREATEQWJjZDEyMzQ=");
  const std::string h2 = sha3_512_hex("MODIFYRGNiYTQzMjE=");
  EXPECT_EQ(h1.substr(0, 16), "4317798460962869");
  EXPECT_EQ(h2.substr(0, 16), "A881218238933F6F");
  EXPECT_EQ(sha3_512_hex("TSTKFT122256420171230182545" + key + h1 + h2),
            "60BC80609EE3B8F42FE904200A49A1921A1DADA08D55319ACD40C59F626514B74EEA49011D372600A1"
            "0DBCF8199D590DA9C2841D987308F2D83DAE17C2470C42");
  EXPECT_EQ(request_signature(worked, key, "CREATE", "QWJjZDEyMzQ="),
            sha3_512_hex("TSTKFT122256420171230182545" + key + h1));
  EXPECT_EQ(request_signature(worked, key),
            "0493F2F0247A2DF076775631FFDFA8B6D39D051F4928D26426CD29895EEDB24960A23E4C6443A54806EA"
            "8B0E126A7B97940169FEADE6EE42FC99E3BE6F74AB04");
  EXPECT_EQ(request_signature({"RID896801578348", "2019-09-11T10:55:31.440Z"},
                              "ac-ac3a-7f661bff7d342N43CYX4U9FG"),
            "B4B5E0F197BFFD3DF69BCC98D3BE775F65FD5445EEF95C9D6B6C59425F2B81C4F6DA1FD563B0C7E7D98A"
            "F1E1725E5C63C2803B5D3A93D1C02ED354AC92F2CC94");
}

TEST(Token, DecryptsWithTheExchangeKey) {
  const std::string token = "b1aca173-d9e8-4561-9237-0511eed99eaa2P0ZHLXBRI2U";
  const std::string sealed =
      "g3Hq0wONkwNbbNzxRygktGMPN17S5Gb0oCfGoPW3pmk0mwD5DeTQc6Ib2xi5nIg/XbKz+vxR9bD14oWzYfly6Q==";
  EXPECT_EQ(base64_encode(aes128_ecb_encrypt("TESTEXCHANGEKEY1", token)), sealed);
  EXPECT_EQ(aes128_ecb_decrypt("TESTEXCHANGEKEY1", base64_decode(sealed)), token);
  EXPECT_THROW(aes128_ecb_decrypt("OTHEREXCHANGEKEY", base64_decode(sealed)),
               std::invalid_argument);
  EXPECT_THROW(base64_decode("not base64!"), std::invalid_argument);
}

TEST(Requests, AreValidAgainstTheApiSchema) {
  const Credentials user{"durezezitest01", sha512_hex("x"), "12345676", "key", "KEY"};
  const SoftwareData software{"HU24681353PR100101", "Durezezi", "V02.", "VELORIN Kft",
                              "durezezi@velorin.example"};
  const RequestHeader header = new_header(std::chrono::system_clock::now());
  EXPECT_EQ(header.timestamp.size(), 24u);
  EXPECT_LE(header.request_id.size(), 30u);
  for (const std::string& request :
       {token_exchange_request(user, software, header),
        manage_invoice_request(user, software, header, "token", "STORNO", sample_invoice()),
        transaction_status_request(user, software, header, "SIM123")}) {
    const SchemaVerdict verdict = testing::schemas().check(request);
    EXPECT_TRUE(verdict.valid) << request << (verdict.messages.empty() ? "" : verdict.messages[0]);
  }
}

TEST(Exchange, SubmitsAndQueriesOverHttps) {
  dz::testing::SimulatedService sim;
  navsim::Script script;
  script.statuses = {"RECEIVED", "DONE"};
  sim.simulator().set_script(script);
  const SubmissionReplies replies = submit_invoice(sim.service(), sample_invoice(), "CREATE");
  EXPECT_EQ(ServiceAnswer(replies.token).funcCode(), "OK");
  EXPECT_EQ(replies.token.http_status, 200);
  const ServiceAnswer invoice(replies.invoice);
  EXPECT_EQ(invoice.funcCode(), "OK") << replies.invoice.text;
  const std::string id = invoice.value(Ns::kApi, "transactionId");
  ASSERT_EQ(sim.simulator().transactions().size(), 1u);
  EXPECT_EQ(sim.simulator().transactions()[0].id, id);
  EXPECT_TRUE(sim.simulator().transactions()[0].valid_data);
  for (const char* status : {"RECEIVED", "DONE"})
    EXPECT_EQ(ServiceAnswer(query_transaction(sim.service(), id)).value(Ns::kApi, "invoiceStatus"),
              status);
}

// What the simulator refuses, and what reaches the caller.
TEST(Exchange, RefusalsReachTheCaller) {
  dz::testing::SimulatedService sim;
  struct Case {
    const char* what;
    std::function<void(Service&)> change;
    const char* token_error;  // empty: the token was given
    bool sent;
  };
  const std::vector<Case> cases = {
      {"wrong password", [](Service& s) { s.user.password_hash = sha512_hex("wrong"); },
       "INVALID_SECURITY_USER", false},
      {"unknown login", [](Service& s) { s.user.login = "someoneelse01"; }, "INVALID_SECURITY_USER",
       false},
      {"wrong signing key", [](Service& s) { s.user.signing_key = "other"; },
       "INVALID_REQUEST_SIGNATURE", false},
      {"other taxpayer", [](Service& s) { s.user.tax_number = "87654321"; },
       "INVALID_USER_RELATION", false},
      {"wrong exchange key", [](Service& s) { s.user.exchange_key = "OTHEREXCHANGEKEY"; }, "",
       false},
  };
  for (const Case& c : cases) {
    Service service = sim.service();
    c.change(service);
    const SubmissionReplies replies = submit_invoice(service, sample_invoice(), "CREATE");
    const ServiceAnswer token(replies.token);
    EXPECT_EQ(token.errorCode(), c.token_error) << c.what;
    EXPECT_EQ(token.funcCode(), *c.token_error ? "ERROR" : "OK") << c.what;
    EXPECT_EQ(replies.invoice.text.empty(), !c.sent) << c.what;
    // A token the key cannot open is said, not left for an empty answer.
    EXPECT_EQ(replies.not_sent.empty(), *c.token_error != '\0') << c.what;
  }
  EXPECT_TRUE(sim.simulator().transactions().empty());
}

// The service's business rules as the simulator keeps them: the supplier
// is the taxpayer reporting, and a modification refers to a report that is
// DONE.
TEST(Exchange, TheSimulatorKeepsTheServicesBusinessRules) {
  dz::testing::SimulatedService sim;
  const std::string ours = sim.user().tax_number;
  const auto sample = [](const char* file, std::string_view tax) {
    return dz::testing::published_sample(file, tax);
  };
  struct Step {
    const char* what;
    std::string document;
    const char* operation;
    const char* status;
    const char* code;
  };
  const Step steps[] = {
      {"another taxpayer's invoice", sample("eredeti-szamla-modositasokhoz.xml", "87654321"),
       "CREATE", "ABORTED", "SUPPLIER_TAX_NUMBER_MISMATCH"},
      {"a modification of an original not reported",
       sample("modositas-es-ervenytelenites-1.xml", ours), "MODIFY", "ABORTED",
       "INVALID_INVOICE_REFERENCE"},
      {"the original", sample("eredeti-szamla-modositasokhoz.xml", ours), "CREATE", "DONE", ""},
      {"the modification once its original is DONE",
       sample("modositas-es-ervenytelenites-1.xml", ours), "MODIFY", "DONE", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const SubmissionReplies replies = submit_invoice(sim.service(), step.document, step.operation);
    const std::string id = ServiceAnswer(replies.invoice).value(Ns::kApi, "transactionId");
    ASSERT_FALSE(id.empty()) << replies.invoice.text;
    const ServiceAnswer status(query_transaction(sim.service(), id));
    EXPECT_EQ(status.value(Ns::kApi, "invoiceStatus"), step.status);
    EXPECT_EQ(status.value(Ns::kApi, "validationErrorCode"), step.code);
  }
}

void expect_not_reached(const Service& service) {
  const SubmissionReplies replies = submit_invoice(service, sample_invoice(), "CREATE");
  EXPECT_TRUE(ServiceAnswer(replies.token).not_reached()) << replies.token.text;
  EXPECT_EQ(replies.token.text.find(service.user.login), std::string::npos);
  EXPECT_EQ(replies.token_request_timestamp.size(), 24u);
  EXPECT_TRUE(replies.invoice.text.empty());
}

TEST(Exchange, UnreachableOrUnsendableIsHiba) {
  dz::testing::SimulatedService sim;
  Service closed = sim.service();
  closed.endpoint.base_url = "https://127.0.0.1:1/invoiceService/v3";
  Service unsendable = sim.service();  // fails the schema check, so it is never sent
  unsendable.user.login = "bad login!";
  for (const Service& service : {closed, unsendable}) expect_not_reached(service);
}

TEST(Exchange, AnUntrustedOrPlainServiceIsHiba) {
  dz::testing::SimulatedService sim;
  if (!sim.tls())
    GTEST_SKIP() << "not meaningful here: this build's simulator has no TLS (the Linux build's "
                    "Wine test sends from the Windows program over HTTPS)";
  Service untrusted = sim.service();
  untrusted.endpoint.ca_file.clear();  // the system's certificates do not know it
  Service plain = sim.service();
  plain.endpoint.base_url = "http" + plain.endpoint.base_url.substr(5);  // plain HTTP refused
  for (const Service& service : {untrusted, plain}) expect_not_reached(service);
}

// An answer slower than the settings allow is no answer: nothing is sent
// after a token that came too late.
TEST(Exchange, AnAnswerPastTheTimeLimitIsHiba) {
  dz::testing::SimulatedService sim;
  navsim::Script slow;
  slow.delay = std::chrono::milliseconds(2500);
  sim.simulator().set_script(slow);
  Service service = sim.service();
  service.endpoint.timeout_seconds = 1;
  const SubmissionReplies replies = submit_invoice(service, sample_invoice(), "CREATE");
  EXPECT_TRUE(ServiceAnswer(replies.token).not_reached()) << replies.token.text;
  EXPECT_TRUE(replies.invoice.text.empty());
  EXPECT_TRUE(sim.simulator().transactions().empty());
}

}  // namespace
}  // namespace dz::online
