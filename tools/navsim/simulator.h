// A stand-in for the online invoice service that runs on this machine: it
// checks what the service checks (the request against the API schema, the
// timestamp, the technical user's password hash, the request signature,
// unique request ids, the exchange token) and keeps the transactions it
// accepted, whose invoice data it checks against the data schema and the
// service's business rules (the supplier is the taxpayer reporting; a
// modification refers to a report that is DONE). Its status answers follow
// a script, and it can be told to fail in each way the program has to
// handle.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "answer_writer.h"
#include "online/schema_check.h"

namespace dz::navsim {

// The technical user the simulator knows (the password in the clear: the
// simulator is the service and compares its hash).
struct User {
  std::string login = "durezezitest01";
  std::string password = "Titok-2026";
  std::string tax_number = "12345676";
  std::string signing_key = "ab-cdef-0123456789abcdefTESTSIGN";
  std::string exchange_key = "TESTEXCHANGEKEY1";
};

// A taxpayer the service knows, as its query answers it.
struct Taxpayer {
  std::string name, postal_code, city, street_name, category, number;
  std::string building, staircase, floor, door, lot_number;
};

// What a request meets instead of its answer: an HTTP status with the
// service's error answer of `error_code`, a gateway's HTML page, or no body
// at all.
struct Fault {
  int http_status = 500;
  std::string error_code;  // empty: no error answer
  bool html_page = false;
};

// The service's error answer of `error_code`, with the HTTP status the
// service gives that code (401, 400, 500, 527 ...).
Fault refusal(std::string_view error_code);

// The operations a fault can be set for, as their paths name them.
inline constexpr std::string_view kOperations[] = {"tokenExchange", "manageInvoice",
                                                   "queryTransactionStatus", "queryTaxpayer",
                                                   "queryInvoiceCheck"};

// How the simulator answers. The defaults answer every request correctly
// and report every invoice DONE at its first status query.
struct Script {
  // The invoice status each status query of a transaction gives, in turn;
  // the last one repeats. "ABORTED" comes with an ERROR message.
  std::vector<std::string> statuses = {"DONE"};
  // A DONE with this validation result ("WARN", "INFO") and message.
  std::string warning;
  std::string message = "A számla adatai rendben.";
  // How the answers bind the namespaces to prefixes.
  Prefixes prefixes = Prefixes::kNs2;
  // The faults, by operation ("tokenExchange"): every request of the
  // operation meets its fault.
  std::map<std::string, Fault, std::less<>> faults;
  // Status queries get an empty answer.
  bool no_status_answer = false;
  // Status queries say the transaction is unknown (no processing results).
  bool unknown_transactions = false;
  // The taxpayers known, by their first eight digits; any other is unknown.
  std::map<std::string, Taxpayer> taxpayers = {
      {"24681353",
       {"Próba Pálinkafőzde Kft.", "3895", "Gönc", "Kossuth Lajos", "utca", "12", "A", "2", "1",
        "3", ""}}};
  // Every answer waits this long first.
  std::chrono::milliseconds delay{0};
};

// One answer: HTTP status, body, content type.
struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/xml";
};

// A submission the simulator accepted.
struct Transaction {
  std::string id;
  std::string operation;       // CREATE, STORNO ...
  std::string invoice_data;    // the decoded document
  bool valid_data = false;     // the document passed the data schema
  std::string invoice_number;  // as the document gives it
  std::string rejection;       // the business rule it breaks; empty: none
  std::string status;          // the last status a query gave; empty: not queried
  int queries = 0;
};

class Simulator {
 public:
  // `schemas`: the folder of the authority's schemas. Throws
  // std::runtime_error when they cannot be read.
  Simulator(User user, std::filesystem::path schemas);

  void set_script(Script script);
  // Answers a POST of `body` to `path` ("/invoiceService/v3/tokenExchange").
  Reply handle(std::string_view path, std::string_view body);

  std::vector<Transaction> transactions() const;
  std::chrono::milliseconds delay() const;

 private:
  struct Request;
  Script current_script() const;
  Reply token_exchange(const Request& request);
  Reply manage_invoice(const Request& request);
  Reply transaction_status(const Request& request);
  Reply query_taxpayer(const Request& request);
  Reply query_invoice_check(const Request& request);

  // Read once; requests of several workstations are checked one at a time.
  online::SchemaVerdict checked(std::string_view document);
  // The business rule a valid document of this user breaks; empty: none.
  std::string rejection_of(std::string_view operation, std::string_view document) const;

  User user_;
  online::InvoiceSchemas schemas_;
  std::mutex check_mutex_;
  mutable std::mutex mutex_;
  Script script_;
  std::set<std::string> request_ids_;
  std::map<std::string, std::chrono::system_clock::time_point> tokens_;
  std::vector<Transaction> transactions_;
};

}  // namespace dz::navsim
