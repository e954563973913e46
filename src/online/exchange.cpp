#include "online/exchange.h"

#include <chrono>
#include <stdexcept>

#include "core/cp852.h"
#include "online/crypto.h"
#include "online/schema_check.h"

namespace dz::online {

namespace {

// The text that marks an answer that never came; the reason follows from
// its eighth character on.
std::string not_reached(std::string_view reason) {
  return "HIBA - " + std::string(reason);
}

bool local_plain(const Endpoint& e) {
  return e.plain_to_this_machine &&
         (e.base_url.starts_with("http://127.0.0.1:") ||
          e.base_url.starts_with("http://localhost:") || e.base_url.starts_with("http://[::1]:"));
}

Reply reply_of(const HttpAnswer& answer) {
  if (!answer.reached) return {not_reached(answer.error), 0};
  return {answer.body, answer.status};
}

// Checks the request against the schemas, then sends it.
Reply exchanged(const Service& service, std::string_view path, const std::string& request) {
  // The check's messages would quote the values, credentials among them.
  if (!check_with_schemas(service.schemas, request).valid)
    return {not_reached("the request fails its schema check"), 0};
  return reply_of(post_xml(service.endpoint, path, request));
}

}  // namespace

HttpAnswer post_xml(const Endpoint& endpoint, std::string_view path, std::string_view body) {
  if (!endpoint.base_url.starts_with("https://") && !local_plain(endpoint)) {
    HttpAnswer answer;
    answer.error = "not an HTTPS address: " + endpoint.base_url;
    return answer;
  }
  HttpPost request;
  request.url = endpoint.base_url + std::string(path);
  request.headers = {"Content-Type: application/xml", "Accept: application/xml"};
  request.body = std::string(body);
  request.ca_file = endpoint.ca_file;
  request.plain_http = local_plain(endpoint);
  request.timeout_seconds = endpoint.timeout_seconds;
  return http_post(request);
}

SubmissionReplies submit_invoice(const Service& service, std::string_view document,
                                 std::string_view operation) {
  const Credentials& user = service.user;
  SubmissionReplies replies;
  const RequestHeader token_header = new_header(std::chrono::system_clock::now());
  replies.token_request_timestamp = token_header.timestamp;
  replies.token = exchanged(service, "/tokenExchange",
                            token_exchange_request(user, service.software, token_header));
  const ServiceAnswer token_answer(replies.token);
  if (token_answer.funcCode() != "OK") return replies;
  std::string token;
  try {
    token = aes128_ecb_decrypt(user.exchange_key,
                               base64_decode(token_answer.value(Ns::kApi, "encodedExchangeToken")));
  } catch (const std::invalid_argument&) {
    // A token this user's key cannot open authorises nothing: nothing is sent.
    replies.not_sent = "Token. A cserekulcs nem nyitja a tokent."_cp;
    return replies;
  }
  const RequestHeader header = new_header(std::chrono::system_clock::now());
  replies.invoice =
      exchanged(service, "/manageInvoice",
                manage_invoice_request(user, service.software, header, token, operation, document));
  return replies;
}

Reply query_transaction(const Service& service, std::string_view transaction_id) {
  const RequestHeader header = new_header(std::chrono::system_clock::now());
  return exchanged(
      service, "/queryTransactionStatus",
      transaction_status_request(service.user, service.software, header, transaction_id));
}

Reply test_connection(const Service& service) {
  const RequestHeader header = new_header(std::chrono::system_clock::now());
  Reply reply = exchanged(service, "/tokenExchange",
                          token_exchange_request(service.user, service.software, header));
  reply.text = without_token(reply.text);
  return reply;
}

Reply query_taxpayer(const Service& service, std::string_view tax_number) {
  const RequestHeader header = new_header(std::chrono::system_clock::now());
  return exchanged(service, "/queryTaxpayer",
                   taxpayer_request(service.user, service.software, header, tax_number));
}

Reply query_invoice_check(const Service& service, std::string_view invoice_number) {
  const RequestHeader header = new_header(std::chrono::system_clock::now());
  return exchanged(service, "/queryInvoiceCheck",
                   invoice_check_request(service.user, service.software, header, invoice_number));
}

}  // namespace dz::online
