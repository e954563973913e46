// The requests of the online invoice service: token exchange, invoice
// submission and transaction status, each in the common envelope (header,
// technical user, software) and signed as the service checks it. Written
// with the XML writer; pure functions of their values.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace dz::online {

// The technical user as the requests need it. The password is only ever
// held as its hash; the keys stay in memory.
struct Credentials {
  std::string login;
  std::string password_hash;  // SHA-512, upper-case hex
  std::string tax_number;     // the taxpayer's first eight digits
  std::string signing_key;
  std::string exchange_key;
};

// What the requests say about the program (code page 852).
struct SoftwareData {
  std::string id;  // 18 characters
  std::string name;
  std::string main_version;
  std::string dev_name;
  std::string dev_contact;
};

// The header's request id and UTC timestamp ("2017-12-30T18:25:45.000Z").
struct RequestHeader {
  std::string request_id;
  std::string timestamp;
};

// A header with a fresh request id, unique for the taxpayer, stamped `now`.
RequestHeader new_header(std::chrono::system_clock::time_point now);
// The timestamp of `time` as the header writes it, in UTC with milliseconds.
std::string service_timestamp(std::chrono::system_clock::time_point time);

// The signature of a request: SHA3-512 of the request id, the timestamp's
// digits and the signing key, followed for a submission by the hash of each
// operation's name and data.
std::string request_signature(const RequestHeader& header, std::string_view signing_key);
std::string request_signature(const RequestHeader& header, std::string_view signing_key,
                              std::string_view operation, std::string_view invoice_base64);

std::string token_exchange_request(const Credentials& user, const SoftwareData& software,
                                   const RequestHeader& header);
// One invoice data document (its bytes) as operation `operation` ("CREATE",
// "STORNO"), uncompressed.
std::string manage_invoice_request(const Credentials& user, const SoftwareData& software,
                                   const RequestHeader& header, std::string_view exchange_token,
                                   std::string_view operation, std::string_view invoice_data);
std::string transaction_status_request(const Credentials& user, const SoftwareData& software,
                                       const RequestHeader& header,
                                       std::string_view transaction_id);

// The taxpayer query of the first eight digits of a tax number.
std::string taxpayer_request(const Credentials& user, const SoftwareData& software,
                             const RequestHeader& header, std::string_view tax_number);
// Whether the service holds exactly one valid report of the outbound
// invoice `invoice_number` (as the invoice data documents write it).
std::string invoice_check_request(const Credentials& user, const SoftwareData& software,
                                  const RequestHeader& header, std::string_view invoice_number);

}  // namespace dz::online
