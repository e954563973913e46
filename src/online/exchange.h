// The exchange with the online invoice service built into the program: the
// token exchange, the invoice submission and the transaction status query
// over HTTPS (core/http_post.h), with the answers handed back as texts that read the
// way an outside sender leaves them (the service's answer, or a text
// beginning with "HIBA" when the service could not be reached) and the HTTP
// status they came with.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/http_post.h"
#include "online/service_answer.h"
#include "online/service_request.h"

namespace dz::online {

// Where the service is and how it is reached. Only HTTPS with the peer's
// certificate checked, except plain HTTP to this machine when
// `plain_to_this_machine` says so (a local simulator).
struct Endpoint {
  std::string base_url;           // up to and with "/invoiceService/v3"
  std::filesystem::path ca_file;  // empty: the system's certificates
  bool plain_to_this_machine = false;
  long timeout_seconds = 60;
};

// What the service said to one POST (its body UTF-8), or why it could not
// be asked.
using dz::HttpAnswer;

// POSTs `body` to the endpoint's `path` ("/tokenExchange").
HttpAnswer post_xml(const Endpoint& endpoint, std::string_view path, std::string_view body);

// Everything a request needs: where, who, which program, and the folder of
// the schemas every request is checked against before it is sent.
struct Service {
  Endpoint endpoint;
  Credentials user;
  SoftwareData software;
  std::filesystem::path schemas;
};

// Exchanges a token and, when the service gives one, submits the invoice
// data document `document` as `operation` ("CREATE", "STORNO"). The token
// is used and forgotten here; one this user's key cannot open sends
// nothing, and the replies say so. A request that fails its schema check is
// not sent; its answer is a "HIBA" text.
SubmissionReplies submit_invoice(const Service& service, std::string_view document,
                                 std::string_view operation);

// The status answer of transaction `transaction_id`.
Reply query_transaction(const Service& service, std::string_view transaction_id);

// The token exchange alone, to see whether the service answers; the answer
// without its token.
Reply test_connection(const Service& service);

// The answers of the taxpayer query (the first eight digits) and of the
// invoice check of an outbound invoice number.
Reply query_taxpayer(const Service& service, std::string_view tax_number);
Reply query_invoice_check(const Service& service, std::string_view invoice_number);

}  // namespace dz::online
