/*
 * Simulates the online invoice service. handle checks, in order: the path, any scripted fault,
 * well-formedness, the schemas, the version, the timestamp, the user, the tax number, the
 * signature and the request id. It then passes the request to one operation method, which writes
 * its answer through AnswerWriter. Tokens, transactions, used request ids and the script are
 * shared state guarded by mutex_, while schema checks are serialized on check_mutex_. A report
 * sent to manageInvoice is stored as a Transaction; later status queries move it through the
 * scripted statuses or abort it, and invoice checks count accepted reports.
 */
#include "simulator.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/cp852.h"
#include "core/text.h"
#include "online/crypto.h"
#include "online/invoice_document.h"
#include "online/schema_check.h"
#include "online/service_request.h"
#include "online/xml_by_namespace.h"

namespace dz::navsim {

namespace {

using namespace std::chrono_literals;
using online::sha3_512_hex;

constexpr std::string_view kRoot = "/invoiceService/v3";

// The elements of a request by their local names, first occurrence wins;
// the operations' items in order.
struct Parsed {
  // True only when libxml parsed the body and found a root element.
  bool well_formed = false;
  std::string root;
  // emplace never overwrites, so a name repeated later in the request keeps its first value here
  // but its last value in `last`.
  std::map<std::string, std::string> first;
  std::map<std::string, std::string> last;  // the operation's own "taxNumber" follows the user's
  std::vector<std::pair<std::string, std::string>> items;  // operation, data
};

// Visits sibling elements and their descendants depth-first in document order. Each element's name
// is stored with its whole text content, which is all of its descendant text joined together. An
// invoiceOperation with child elements is also walked into a separate Parsed. Its item takes the
// first invoiceOperation and invoiceData found beneath it, or empty strings when they are absent.
void walk(xmlNode* node, Parsed& p) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(node->name);
    // xmlNodeGetContent returns memory owned by the caller, so the text is copied before being
    // freed.
    xmlChar* content = xmlNodeGetContent(node);
    const std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    p.first.emplace(name, text);
    p.last[name] = text;
    if (name == "invoiceOperation" && xmlFirstElementChild(node) != nullptr) {
      Parsed item;
      walk(node->children, item);
      p.items.emplace_back(item.first["invoiceOperation"], item.first["invoiceData"]);
    }
    walk(node->children, p);
  }
}

Parsed parse(std::string_view body) {
  Parsed p;
  // NONET keeps libxml from fetching anything over the network, and the NOERROR and NOWARNING
  // flags keep its diagnostics quiet.
  xmlDocPtr doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // An unparsable body leaves well_formed false, which handle answers with an INVALID_REQUEST
  // exception.
  if (doc == nullptr) return p;
  xmlNode* root = xmlDocGetRootElement(doc);
  p.well_formed = root != nullptr;
  if (root != nullptr) {
    p.root = reinterpret_cast<const char*>(root->name);
    walk(root, p);
  }
  xmlFreeDoc(doc);
  return p;
}

std::string now_stamp() {
  return online::service_timestamp(std::chrono::system_clock::now());
}

// Keeps only the digits of the first 19 characters. A stamp shaped YYYY-MM-DDThh:mm:ss... gives
// the fourteen digits YYYYMMDDhhmmss, which go into the signature.
std::string utc_digits(std::string_view stamp) {
  std::string d;
  for (char c : stamp.substr(0, 19))
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// The request's time within a day of ours.
bool timely(std::string_view stamp) {
  // Fields are read at fixed positions and taken as UTC; anything after the seconds is ignored.
  // atoi reads a non-digit field as 0. The request passes only when it lies strictly within 24
  // hours of now, in either direction.
  if (stamp.size() < 19) return false;
  const auto number = [stamp](std::size_t at, std::size_t size) {
    return std::atoi(std::string(stamp.substr(at, size)).c_str());
  };
  using namespace std::chrono;
  const sys_seconds then =
      sys_days(year(number(0, 4)) / month(static_cast<unsigned>(number(5, 2))) /
               day(static_cast<unsigned>(number(8, 2)))) +
      hours(number(11, 2)) + minutes(number(14, 2)) + seconds(number(17, 2));
  const auto gap = std::chrono::system_clock::now() - then;
  return gap < 24h && gap > -24h;
}

}  // namespace

// The parsed request with the values every check reads.
struct Simulator::Request {
  Parsed p;
  std::string value(const std::string& name) const {
    const auto it = p.first.find(name);
    return it == p.first.end() ? std::string() : it->second;
  }
};

namespace {

// The software fields echoed back in every envelope, in this order.
const std::vector<std::string> kSoftware = {"softwareId",        "softwareName",
                                            "softwareOperation", "softwareMainVersion",
                                            "softwareDevName",   "softwareDevContact"};

// Writes the root, the header, the result and the software block. It leaves the root open, so each
// caller appends its own elements after the software block.
void write_envelope(AnswerWriter& w, std::string_view root, const Parsed& p, std::string_view func,
                    std::string_view error, std::string_view message) {
  auto value = [&](const std::string& name) {
    const auto it = p.first.find(name);
    return it == p.first.end() ? std::string() : it->second;
  };
  w.start(Space::kApi, root);
  w.start(Space::kCommon, "header");
  // A request without a requestId gets "UNKNOWN" echoed back.
  w.element(Space::kCommon, "requestId",
            value("requestId").empty() ? "UNKNOWN" : value("requestId"));
  w.element(Space::kCommon, "timestamp", now_stamp());
  w.element(Space::kCommon, "requestVersion", "3.0");
  w.element(Space::kCommon, "headerVersion", "1.0");
  w.end();
  w.start(Space::kCommon, "result");
  w.element(Space::kCommon, "funcCode", func);
  if (!error.empty()) w.element(Space::kCommon, "errorCode", error);
  if (!message.empty()) w.element(Space::kCommon, "message", utf8_to_cp852(message, true));
  w.end();
  w.start(Space::kApi, "software");
  for (const std::string& name : kSoftware) {
    const std::string v = value(name);
    // An empty or missing software field is answered with "LOCAL_SOFTWARE" for softwareOperation
    // and "-" for any other field; other values are converted to code page 852.
    w.element(Space::kApi, name,
              v.empty() ? (name == "softwareOperation" ? "LOCAL_SOFTWARE" : "-")
                        : utf8_to_cp852(v, true));
  }
  w.end();
}

Reply error_reply(Prefixes prefixes, int status, const Parsed& p, std::string_view code,
                  std::string_view message) {
  AnswerWriter w(prefixes);
  write_envelope(w, "GeneralErrorResponse", p, "ERROR", code, message);
  return {status, w.finish()};
}

// Always status 400. The response is a bare GeneralExceptionResponse in the common namespace, with
// no header or software block.
Reply exception_reply(Prefixes prefixes, std::string_view code) {
  AnswerWriter w(prefixes);
  w.start(Space::kCommon, "GeneralExceptionResponse");
  w.element(Space::kCommon, "funcCode", "ERROR");
  w.element(Space::kCommon, "errorCode", code);
  return {400, w.finish()};
}

std::string reason_phrase(int status) {
  switch (status) {
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "Error";
  }
}

// For example, 502 gives the title "502 Bad Gateway"; a status not listed in reason_phrase gives
// "<status> Error".
Reply html_page(int status) {
  const std::string title = std::to_string(status) + " " + reason_phrase(status);
  return {
      status,
      "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1></body></html>",
      "text/html"};
}

// A scripted fault takes one of three shapes: an HTML page, an empty text body carrying only the
// status, or an error envelope with the code and no message.
Reply faulty(Prefixes prefixes, const Fault& f, const Parsed& p) {
  if (f.html_page) return html_page(f.http_status);
  if (f.error_code.empty()) return {f.http_status, "", "text/plain"};
  return error_reply(prefixes, f.http_status, p, f.error_code, "");
}

// What the simulator reads of an invoice data document, by namespace (the
// numbers trimmed, as they are compared).
struct InvoiceFacts {
  std::string number;
  std::string supplier;  // the supplier's taxpayer number, eight digits
  std::string original;  // the invoice a modification refers to
  bool without_master = false;
};

// The invoice number and original number are read in the data namespace, and the supplier in the
// base namespace. without_master is set only when the text is exactly "true".
InvoiceFacts facts_of(std::string_view document) {
  const online::XmlByNamespace xml(document);
  const char* data = online::kDataNamespace;
  return {xml.value(data, "invoiceNumber"), xml.value(online::kBaseNamespace, "taxpayerId"),
          xml.value(data, "originalInvoiceNumber"),
          xml.value(data, "modifyWithoutMaster") == "true"};
}

}  // namespace

Simulator::Simulator(User user, std::filesystem::path schemas)
    : user_(std::move(user)), schemas_(schemas) {}

// Uses a mutex separate from mutex_, so manage_invoice can call this while holding mutex_.
// schemas_.check is never run on two threads at once.
online::SchemaVerdict Simulator::checked(std::string_view document) {
  std::lock_guard lock(check_mutex_);
  return schemas_.check(document);
}

void Simulator::set_script(Script script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

std::vector<Transaction> Simulator::transactions() const {
  std::lock_guard lock(mutex_);
  return transactions_;
}

Script Simulator::current_script() const {
  std::lock_guard lock(mutex_);
  return script_;
}

std::chrono::milliseconds Simulator::delay() const {
  std::lock_guard lock(mutex_);
  return script_.delay;
}

Reply Simulator::handle(std::string_view path, std::string_view body) {
  // The path must be kRoot, then a separator, then the operation; for example,
  // "/invoiceService/v3/manageInvoice" gives "manageInvoice". kRoot alone or an unlisted operation
  // gives 404.
  if (!path.starts_with(kRoot) || path.size() == kRoot.size()) return {404, "", "text/plain"};
  const std::string operation(path.substr(kRoot.size() + 1));
  if (std::find(std::begin(kOperations), std::end(kOperations), operation) == std::end(kOperations))
    return {404, "", "text/plain"};
  // A copy of the script, so the checks below run without holding mutex_.
  const Script script = current_script();
  const Prefixes prefixes = script.prefixes;
  Request r{parse(body)};
  // A scripted fault answers before any check, even when the body is malformed.
  if (const auto fault = script.faults.find(operation); fault != script.faults.end())
    return faulty(prefixes, fault->second, r.p);
  if (!r.p.well_formed) return exception_reply(prefixes, "INVALID_REQUEST");
  const online::SchemaVerdict verdict = checked(body);
  const auto refuse = [&](std::string_view code, std::string_view message = {}) {
    // The status comes from refusal's table: INVALID_SECURITY_USER gives 401, and an unlisted code
    // gives 400.
    return error_reply(prefixes, refusal(code).http_status, r.p, code, message);
  };
  if (!verdict.valid) {
    std::string why;
    // The schema messages are joined, converted to UTF-8 and cut to 1000 bytes; error_reply
    // converts the message back to code page 852.
    for (const std::string& m : verdict.messages) why += cp852_to_utf8(m) + "; ";
    return refuse("INVALID_REQUEST", why.substr(0, 1000));
  }
  if (r.value("requestVersion") != "3.0") return refuse("INVALID_REQUEST_VERSION");
  if (!timely(r.value("timestamp"))) return refuse("INVALID_TIMESTAMP");
  // The password is compared through its SHA-512 hex digest.
  if (r.value("login") != user_.login ||
      r.value("passwordHash") != online::sha512_hex(user_.password))
    return refuse("INVALID_SECURITY_USER", "Érvénytelen felhasználó");
  // The first taxNumber is the user's own in the header; an operation's own taxNumber comes later.
  if (r.value("taxNumber") != user_.tax_number) return refuse("INVALID_USER_RELATION");
  // The signature is the SHA3-512 hex of: the request id, the timestamp's digits, the signing key,
  // and, for each item in order, the SHA3-512 hex of its operation followed by its data. A request
  // without items, like tokenExchange, signs only the first three.
  std::string partial = r.value("requestId") + utc_digits(r.value("timestamp")) + user_.signing_key;
  for (const auto& [op, data] : r.p.items) partial += sha3_512_hex(op + data);
  if (r.value("requestSignature") != sha3_512_hex(partial))
    return refuse("INVALID_REQUEST_SIGNATURE");
  {
    std::lock_guard lock(mutex_);
    if (request_ids_.contains(r.value("requestId"))) return refuse("REQUEST_ID_NOT_UNIQUE");
  }
  // Any operation not named here falls through to transaction_status; the path has already been
  // checked against kOperations.
  Reply reply = operation == "tokenExchange"       ? token_exchange(r)
                : operation == "manageInvoice"     ? manage_invoice(r)
                : operation == "queryTaxpayer"     ? query_taxpayer(r)
                : operation == "queryInvoiceCheck" ? query_invoice_check(r)
                                                   : transaction_status(r);
  // Only a request that succeeded uses up its id.
  if (reply.status == 200) {
    std::lock_guard lock(mutex_);
    request_ids_.insert(r.value("requestId"));
  }
  return reply;
}

// Issues a random 36-character token that is valid for five minutes. The client receives it
// AES-128-ECB encrypted with the user's exchange key, then base64 encoded.
Reply Simulator::token_exchange(const Request& r) {
  std::lock_guard lock(mutex_);
  const std::string token = online::random_code(36);
  const auto now = std::chrono::system_clock::now();
  tokens_[token] = now + 5min;
  AnswerWriter w(script_.prefixes);
  write_envelope(w, "TokenExchangeResponse", r.p, "OK", "", "");
  w.element(Space::kApi, "encodedExchangeToken",
            online::base64_encode(online::aes128_ecb_encrypt(user_.exchange_key, token)));
  w.element(Space::kApi, "tokenValidityFrom", online::service_timestamp(now));
  w.element(Space::kApi, "tokenValidityTo", online::service_timestamp(now + 5min));
  return {200, w.finish()};
}

// Runs with mutex_ held, since it reads transactions_. The supplier check comes first. A CREATE, a
// report without an original number, or one marked modifyWithoutMaster needs nothing more.
std::string Simulator::rejection_of(std::string_view operation, std::string_view document) const {
  const InvoiceFacts facts = facts_of(document);
  if (facts.supplier != user_.tax_number) return "SUPPLIER_TAX_NUMBER_MISMATCH";
  if (operation == "CREATE" || facts.original.empty() || facts.without_master) return {};
  // A modification refers to an invoice whose report the service has DONE.
  for (const Transaction& t : transactions_)
    if (t.invoice_number == facts.original && t.status == "DONE") return {};
  return "INVALID_INVOICE_REFERENCE";
}

Reply Simulator::manage_invoice(const Request& r) {
  std::lock_guard lock(mutex_);
  const Prefixes prefixes = script_.prefixes;
  const auto token = tokens_.find(r.value("exchangeToken"));
  // A missing or expired token gets 400 INVALID_EXCHANGE_TOKEN.
  if (token == tokens_.end() || token->second < std::chrono::system_clock::now())
    return error_reply(prefixes, 400, r.p, "INVALID_EXCHANGE_TOKEN", "");
  tokens_.erase(token);  // one request per token
  // The token is used up even when the request then fails here on having zero or several items.
  if (r.p.items.size() != 1) return error_reply(prefixes, 400, r.p, "INDEX_NOT_SEQUENTIAL", "");
  Transaction t;
  t.id = "SIM" + online::random_code(13);
  t.operation = r.p.items.front().first;
  try {
    // A body that fails base64 decoding marks the data invalid. The transaction is still recorded
    // and answered OK; the verdict shows only in the status query.
    t.invoice_data = online::base64_decode(r.p.items.front().second);
    t.valid_data = checked(t.invoice_data).valid;
  } catch (const std::invalid_argument&) {
    t.valid_data = false;
  }
  if (t.valid_data) {
    // The number and the rejection are read only from data that passed the schemas.
    t.invoice_number = facts_of(t.invoice_data).number;
    t.rejection = rejection_of(t.operation, t.invoice_data);
  }
  transactions_.push_back(t);
  AnswerWriter w(prefixes);
  write_envelope(w, "ManageInvoiceResponse", r.p, "OK", "", "");
  w.element(Space::kApi, "transactionId", t.id);
  return {200, w.finish()};
}

namespace {

void validation_message(AnswerWriter& w, std::string_view result, std::string_view code,
                        std::string_view message) {
  w.start(Space::kApi, "businessValidationMessages");
  w.element(Space::kApi, "validationResultCode", result);
  w.element(Space::kApi, "validationErrorCode", code);
  w.element(Space::kApi, "message", utf8_to_cp852(message, true));
  w.end();
}

}  // namespace

// Each query of a transaction advances its own count, and that count is clamped to the last
// scripted status. With RECEIVED,DONE the first query answers RECEIVED and every later one answers
// DONE. An empty list answers DONE. Invalid or rejected data is always ABORTED, and the stored
// status lets rejection_of find originals that are DONE.
Reply Simulator::transaction_status(const Request& r) {
  std::lock_guard lock(mutex_);
  // The scripted "no status answer" case returns 200 with an empty XML body.
  if (script_.no_status_answer) return {200, "", "application/xml"};
  AnswerWriter w(script_.prefixes);
  write_envelope(w, "QueryTransactionStatusResponse", r.p, "OK", "", "");
  for (Transaction& t : transactions_) {
    // With unknown_transactions set, every transaction is skipped, so the answer carries no
    // processing results.
    if (t.id != r.value("transactionId") || script_.unknown_transactions) continue;
    const std::size_t turn = std::min<std::size_t>(t.queries++, script_.statuses.size() - 1);
    std::string status = script_.statuses.empty() ? "DONE" : script_.statuses[turn];
    if (!t.valid_data || !t.rejection.empty()) status = "ABORTED";
    t.status = status;
    w.start(Space::kApi, "processingResults");
    w.start(Space::kApi, "processingResult");
    w.element(Space::kApi, "index", "1");
    w.element(Space::kApi, "invoiceStatus", status);
    if (status == "ABORTED") {
      // SCHEMA_VIOLATION for invalid data, then the rejection code. INVOICE_NUMBER_NOT_UNIQUE is
      // used when ABORTED came only from the scripted statuses.
      const std::string code = !t.valid_data          ? "SCHEMA_VIOLATION"
                               : !t.rejection.empty() ? t.rejection
                                                      : "INVOICE_NUMBER_NOT_UNIQUE";
      validation_message(w, "ERROR", code, script_.message);
    } else if (status == "DONE" && !script_.warning.empty()) {
      validation_message(w, script_.warning, "INCORRECT_VAT_DATA", script_.message);
    }
    w.element(Space::kApi, "compressedContentIndicator", "false");
    w.end();
    w.element(Space::kApi, "originalRequestVersion", "3.0");
    w.end();
  }
  return {200, w.finish()};
}

Reply Simulator::query_taxpayer(const Request& r) {
  std::lock_guard lock(mutex_);
  AnswerWriter w(script_.prefixes);
  write_envelope(w, "QueryTaxpayerResponse", r.p, "OK", "", "");
  // Uses the last taxNumber, because the user's own tax number in the header comes first.
  const auto asked = r.p.last.find("taxNumber");
  const auto known =
      script_.taxpayers.find(asked == r.p.last.end() ? std::string() : asked->second);
  // An unknown tax number answers validity false and gives no taxpayer data.
  w.element(Space::kApi, "taxpayerValidity", known != script_.taxpayers.end() ? "true" : "false");
  if (known != script_.taxpayers.end()) {
    const Taxpayer& t = known->second;
    w.start(Space::kApi, "taxpayerData");
    // The writer takes code page 852, as the program's texts are.
    const auto cp852 = [](const std::string& v) { return utf8_to_cp852(v, true); };
    w.element(Space::kApi, "taxpayerName", cp852(t.name));
    w.start(Space::kApi, "taxNumberDetail");
    w.element(Space::kBase, "taxpayerId", known->first);
    w.end();
    w.element(Space::kApi, "incorporation", "ORGANIZATION");
    w.start(Space::kApi, "taxpayerAddressList");
    w.start(Space::kApi, "taxpayerAddressItem");
    w.element(Space::kApi, "taxpayerAddressType", "HQ");
    w.start(Space::kApi, "taxpayerAddress");
    w.element(Space::kBase, "countryCode", "HU");
    w.element(Space::kBase, "postalCode", t.postal_code);
    w.element(Space::kBase, "city", cp852(t.city));
    w.element(Space::kBase, "streetName", cp852(t.street_name));
    w.element(Space::kBase, "publicPlaceCategory", cp852(t.category));
    // Optional address parts are written only when they are not empty, and in this order.
    for (const auto& [local, value] :
         {std::pair{"number", t.number}, std::pair{"building", t.building},
          std::pair{"staircase", t.staircase}, std::pair{"floor", t.floor},
          std::pair{"door", t.door}, std::pair{"lotNumber", t.lot_number}})
      if (!value.empty()) w.element(Space::kBase, local, cp852(value));
    w.end();
    w.end();
    w.end();
    w.end();
  }
  return {200, w.finish()};
}

// True only when exactly one accepted report of the number is on record.
Reply Simulator::query_invoice_check(const Request& r) {
  std::lock_guard lock(mutex_);
  // Counts reports with valid, unrejected data whose number equals the trimmed requested number. A
  // report counts as soon as manageInvoice records it, whatever its status. Two such reports
  // answer false.
  int reports = 0;
  for (const Transaction& t : transactions_)
    if (t.valid_data && t.rejection.empty() && t.invoice_number == trim(r.value("invoiceNumber")))
      ++reports;
  AnswerWriter w(script_.prefixes);
  write_envelope(w, "QueryInvoiceCheckResponse", r.p, "OK", "", "");
  w.element(Space::kApi, "invoiceCheckResult", reports == 1 ? "true" : "false");
  return {200, w.finish()};
}

// Maps a refusal code to the HTTP status the service would use; for example, MAINTENANCE_MODE
// gives 527 and an unlisted code gives 400. The fault is never an HTML page.
Fault refusal(std::string_view code) {
  static const std::map<std::string_view, int> kStatus = {
      {"INVALID_SECURITY_USER", 401},
      {"NOT_REGISTERED_CUSTOMER", 500},
      {"INVALID_CUSTOMER", 500},
      {"INVALID_USER_RELATION", 500},
      {"FORBIDDEN", 500},
      {"STATUS_QUERY_NOT_ALLOWED", 500},
      {"OPERATION_FAILED", 500},
      {"NOT_ALLOWED_EXCEPTION", 500},
      {"MAINTENANCE_MODE", 527},
  };
  const auto known = kStatus.find(code);
  return {known == kStatus.end() ? 400 : known->second, std::string(code), false};
}

}  // namespace dz::navsim
