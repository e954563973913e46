#include "online/service_request.h"

#include <cstdio>
#include <ctime>

#include "core/local_time.h"
#include "online/crypto.h"
#include "online/invoice_document.h"
#include "report/xml_writer.h"

namespace dz::online {

namespace {

// "2017-12-30T18:25:45.000Z" -> "20171230182545".
std::string ts14(std::string_view timestamp) {
  std::string digits;
  for (char c : timestamp.substr(0, 19))
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

std::string partial(const RequestHeader& header, std::string_view signing_key) {
  return header.request_id + ts14(header.timestamp) + std::string(signing_key);
}

// Opens the request's root with its namespaces and writes the envelope.
void envelope(report::XmlWriter& w, std::string_view root, const Credentials& user,
              const SoftwareData& software, const RequestHeader& header,
              const std::string& signature) {
  w.start(root);
  w.attribute("xmlns", kApiNamespace);
  w.attribute("xmlns:common", kCommonNamespace);
  w.start("common:header");
  w.element("common:requestId", header.request_id);
  w.element("common:timestamp", header.timestamp);
  w.element("common:requestVersion", "3.0");
  w.element("common:headerVersion", "1.0");
  w.end();
  w.start("common:user");
  w.element("common:login", user.login);
  w.start("common:passwordHash");
  w.attribute("cryptoType", "SHA-512");
  w.text(user.password_hash);
  w.end();
  w.element("common:taxNumber", user.tax_number);
  w.start("common:requestSignature");
  w.attribute("cryptoType", "SHA3-512");
  w.text(signature);
  w.end();
  w.end();
  w.start("software");
  w.element("softwareId", software.id);
  w.element("softwareName", software.name);
  w.element("softwareOperation", "LOCAL_SOFTWARE");
  w.element("softwareMainVersion", software.main_version);
  w.element("softwareDevName", software.dev_name);
  w.element("softwareDevContact", software.dev_contact);
  w.end();
}

}  // namespace

std::string service_timestamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  const std::tm utc = utc_time(seconds);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

RequestHeader new_header(std::chrono::system_clock::time_point now) {
  // 30 characters at most: "RID", the timestamp's digits and random ones.
  const std::string stamp = service_timestamp(now);
  return {"RID" + ts14(stamp) + random_code(13), stamp};
}

std::string request_signature(const RequestHeader& header, std::string_view signing_key) {
  return sha3_512_hex(partial(header, signing_key));
}

std::string request_signature(const RequestHeader& header, std::string_view signing_key,
                              std::string_view operation, std::string_view invoice_base64) {
  return sha3_512_hex(partial(header, signing_key) +
                      sha3_512_hex(std::string(operation) + std::string(invoice_base64)));
}

std::string token_exchange_request(const Credentials& user, const SoftwareData& software,
                                   const RequestHeader& header) {
  report::XmlWriter w;
  envelope(w, "TokenExchangeRequest", user, software, header,
           request_signature(header, user.signing_key));
  return w.finish();
}

std::string manage_invoice_request(const Credentials& user, const SoftwareData& software,
                                   const RequestHeader& header, std::string_view exchange_token,
                                   std::string_view operation, std::string_view invoice_data) {
  const std::string data = base64_encode(invoice_data);
  report::XmlWriter w;
  envelope(w, "ManageInvoiceRequest", user, software, header,
           request_signature(header, user.signing_key, operation, data));
  w.element("exchangeToken", exchange_token);
  w.start("invoiceOperations");
  w.element("compressedContent", "false");
  w.start("invoiceOperation");
  w.element("index", "1");
  w.element("invoiceOperation", operation);
  w.element("invoiceData", data);
  w.end();
  w.end();
  return w.finish();
}

std::string transaction_status_request(const Credentials& user, const SoftwareData& software,
                                       const RequestHeader& header,
                                       std::string_view transaction_id) {
  report::XmlWriter w;
  envelope(w, "QueryTransactionStatusRequest", user, software, header,
           request_signature(header, user.signing_key));
  w.element("transactionId", transaction_id);
  w.element("returnOriginalRequest", "false");
  return w.finish();
}

std::string taxpayer_request(const Credentials& user, const SoftwareData& software,
                             const RequestHeader& header, std::string_view tax_number) {
  report::XmlWriter w;
  envelope(w, "QueryTaxpayerRequest", user, software, header,
           request_signature(header, user.signing_key));
  w.element("taxNumber", tax_number);
  return w.finish();
}

std::string invoice_check_request(const Credentials& user, const SoftwareData& software,
                                  const RequestHeader& header, std::string_view invoice_number) {
  report::XmlWriter w;
  envelope(w, "QueryInvoiceCheckRequest", user, software, header,
           request_signature(header, user.signing_key));
  w.start("invoiceNumberQuery");
  w.element("invoiceNumber", invoice_number);
  w.element("invoiceDirection", "OUTBOUND");
  w.end();
  return w.finish();
}

}  // namespace dz::online
