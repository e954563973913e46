#include "simulator.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "core/cp852.h"
#include "core/text.h"
#include "online/crypto.h"
#include "online/invoice_document.h"
#include "online/schema_check.h"
#include "online/service_request.h"
#include "report/xml_writer.h"

namespace dz::navsim {

namespace {

using namespace std::chrono_literals;
using online::sha3_512_hex;

constexpr std::string_view kRoot = "/invoiceService/v3";

// The elements of a request by their local names, first occurrence wins;
// the operations' items in order.
struct Parsed {
  bool well_formed = false;
  std::string root;
  std::map<std::string, std::string> first;
  std::map<std::string, std::string> last;  // the operation's own "taxNumber" follows the user's
  std::vector<std::pair<std::string, std::string>> items;  // operation, data
};

void walk(xmlNode* node, Parsed& p) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(node->name);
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
  xmlDocPtr doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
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

std::string utc_digits(std::string_view stamp) {
  std::string d;
  for (char c : stamp.substr(0, 19))
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// The request's time within a day of ours.
bool timely(std::string_view stamp) {
  if (stamp.size() < 19) return false;
  std::tm t{};
  t.tm_year = std::atoi(std::string(stamp.substr(0, 4)).c_str()) - 1900;
  t.tm_mon = std::atoi(std::string(stamp.substr(5, 2)).c_str()) - 1;
  t.tm_mday = std::atoi(std::string(stamp.substr(8, 2)).c_str());
  t.tm_hour = std::atoi(std::string(stamp.substr(11, 2)).c_str());
  t.tm_min = std::atoi(std::string(stamp.substr(14, 2)).c_str());
  t.tm_sec = std::atoi(std::string(stamp.substr(17, 2)).c_str());
  const auto then = std::chrono::system_clock::from_time_t(timegm(&t));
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

const std::vector<std::string> kSoftware = {"softwareId",        "softwareName",
                                            "softwareOperation", "softwareMainVersion",
                                            "softwareDevName",   "softwareDevContact"};

void write_envelope(report::XmlWriter& w, std::string_view root, const Parsed& p,
                    std::string_view func, std::string_view error, std::string_view message) {
  auto value = [&](const std::string& name) {
    const auto it = p.first.find(name);
    return it == p.first.end() ? std::string() : it->second;
  };
  w.start(root);
  w.attribute("xmlns", online::kApiNamespace);
  w.attribute("xmlns:ns2", online::kCommonNamespace);
  w.start("ns2:header");
  w.element("ns2:requestId", value("requestId").empty() ? "UNKNOWN" : value("requestId"));
  w.element("ns2:timestamp", now_stamp());
  w.element("ns2:requestVersion", "3.0");
  w.element("ns2:headerVersion", "1.0");
  w.end();
  w.start("ns2:result");
  w.element("ns2:funcCode", func);
  if (!error.empty()) w.element("ns2:errorCode", error);
  if (!message.empty()) w.element("ns2:message", utf8_to_cp852(message, true));
  w.end();
  w.start("software");
  for (const std::string& name : kSoftware) {
    const std::string v = value(name);
    w.element(name, v.empty() ? (name == "softwareOperation" ? "LOCAL_SOFTWARE" : "-")
                              : utf8_to_cp852(v, true));
  }
  w.end();
}

Reply error_reply(int status, const Parsed& p, std::string_view code, std::string_view message) {
  report::XmlWriter w;
  write_envelope(w, "GeneralErrorResponse", p, "ERROR", code, message);
  return {status, w.finish()};
}

Reply exception_reply(std::string_view code) {
  report::XmlWriter w;
  w.start("GeneralExceptionResponse");
  w.attribute("xmlns", online::kCommonNamespace);
  w.element("funcCode", "ERROR");
  w.element("errorCode", code);
  return {400, w.finish()};
}

Reply gateway_page() {
  return {502,
          "<html><head><title>502 Bad Gateway</title></head><body>"
          "<h1>502 Bad Gateway</h1></body></html>",
          "text/html"};
}

}  // namespace

Simulator::Simulator(User user, std::filesystem::path schemas)
    : user_(std::move(user)), schemas_(schemas) {}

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

std::chrono::milliseconds Simulator::delay() const {
  std::lock_guard lock(mutex_);
  return script_.delay;
}

Reply Simulator::handle(std::string_view path, std::string_view body) {
  if (!path.starts_with(kRoot)) return {404, "", "text/plain"};
  const std::string operation(path.substr(kRoot.size()));
  if (operation != "/tokenExchange" && operation != "/manageInvoice" &&
      operation != "/queryTransactionStatus" && operation != "/queryTaxpayer" &&
      operation != "/queryInvoiceCheck")
    return {404, "", "text/plain"};
  Request r{parse(body)};
  if (!r.p.well_formed) return exception_reply("INVALID_REQUEST");
  const online::SchemaVerdict verdict = checked(body);
  if (!verdict.valid) {
    std::string why;
    for (const std::string& m : verdict.messages) why += cp852_to_utf8(m) + "; ";
    return error_reply(400, r.p, "INVALID_REQUEST", why.substr(0, 1000));
  }
  if (r.value("requestVersion") != "3.0")
    return error_reply(400, r.p, "INVALID_REQUEST_VERSION", "");
  if (!timely(r.value("timestamp"))) return error_reply(400, r.p, "INVALID_TIMESTAMP", "");
  if (r.value("login") != user_.login ||
      r.value("passwordHash") != online::sha512_hex(user_.password))
    return error_reply(401, r.p, "INVALID_SECURITY_USER", "Érvénytelen felhasználó");
  if (r.value("taxNumber") != user_.tax_number)
    return error_reply(500, r.p, "INVALID_USER_RELATION", "");
  std::string partial = r.value("requestId") + utc_digits(r.value("timestamp")) + user_.signing_key;
  for (const auto& [op, data] : r.p.items) partial += sha3_512_hex(op + data);
  if (r.value("requestSignature") != sha3_512_hex(partial))
    return error_reply(400, r.p, "INVALID_REQUEST_SIGNATURE", "");
  {
    std::lock_guard lock(mutex_);
    if (request_ids_.contains(r.value("requestId")))
      return error_reply(400, r.p, "REQUEST_ID_NOT_UNIQUE", "");
  }
  Reply reply = operation == "/tokenExchange"       ? token_exchange(r)
                : operation == "/manageInvoice"     ? manage_invoice(r)
                : operation == "/queryTaxpayer"     ? query_taxpayer(r)
                : operation == "/queryInvoiceCheck" ? query_invoice_check(r)
                                                    : transaction_status(r);
  // Only a request that succeeded uses up its id.
  if (reply.status == 200) {
    std::lock_guard lock(mutex_);
    request_ids_.insert(r.value("requestId"));
  }
  return reply;
}

Reply Simulator::token_exchange(const Request& r) {
  std::lock_guard lock(mutex_);
  if (!script_.token_error.empty())
    return error_reply(script_.token_error == "INVALID_SECURITY_USER" ? 401 : 500, r.p,
                       script_.token_error, "");
  const std::string token = online::random_code(36);
  const auto now = std::chrono::system_clock::now();
  tokens_[token] = now + 5min;
  report::XmlWriter w;
  write_envelope(w, "TokenExchangeResponse", r.p, "OK", "", "");
  w.element("encodedExchangeToken",
            online::base64_encode(online::aes128_ecb_encrypt(user_.exchange_key, token)));
  w.element("tokenValidityFrom", online::service_timestamp(now));
  w.element("tokenValidityTo", online::service_timestamp(now + 5min));
  return {200, w.finish()};
}

Reply Simulator::manage_invoice(const Request& r) {
  std::lock_guard lock(mutex_);
  if (script_.gateway_page) return gateway_page();
  if (!script_.invoice_error.empty()) return error_reply(400, r.p, script_.invoice_error, "");
  const auto token = tokens_.find(r.value("exchangeToken"));
  if (token == tokens_.end() || token->second < std::chrono::system_clock::now())
    return error_reply(400, r.p, "INVALID_EXCHANGE_TOKEN", "");
  tokens_.erase(token);  // one request per token
  if (r.p.items.size() != 1) return error_reply(400, r.p, "INDEX_NOT_SEQUENTIAL", "");
  Transaction t;
  t.id = "SIM" + online::random_code(13);
  t.operation = r.p.items.front().first;
  try {
    t.invoice_data = online::base64_decode(r.p.items.front().second);
    t.valid_data = checked(t.invoice_data).valid;
  } catch (const std::invalid_argument&) {
    t.valid_data = false;
  }
  transactions_.push_back(t);
  report::XmlWriter w;
  write_envelope(w, "ManageInvoiceResponse", r.p, "OK", "", "");
  w.element("transactionId", t.id);
  return {200, w.finish()};
}

Reply Simulator::transaction_status(const Request& r) {
  std::lock_guard lock(mutex_);
  if (script_.no_status_answer) return {200, "", "application/xml"};
  report::XmlWriter w;
  write_envelope(w, "QueryTransactionStatusResponse", r.p, "OK", "", "");
  for (Transaction& t : transactions_) {
    if (t.id != r.value("transactionId")) continue;
    const std::size_t turn = std::min<std::size_t>(t.queries++, script_.statuses.size() - 1);
    std::string status = script_.statuses.empty() ? "DONE" : script_.statuses[turn];
    if (!t.valid_data) status = "ABORTED";
    w.start("processingResults");
    w.start("processingResult");
    w.element("index", "1");
    w.element("invoiceStatus", status);
    if (status == "ABORTED") {
      w.start("businessValidationMessages");
      w.element("validationResultCode", "ERROR");
      w.element("validationErrorCode",
                t.valid_data ? "INVOICE_NUMBER_NOT_UNIQUE" : "SCHEMA_VIOLATION");
      w.element("message", utf8_to_cp852(script_.message, true));
      w.end();
    } else if (status == "DONE" && !script_.warning.empty()) {
      w.start("businessValidationMessages");
      w.element("validationResultCode", script_.warning);
      w.element("validationErrorCode", "INCORRECT_VAT_DATA");
      w.element("message", utf8_to_cp852(script_.message, true));
      w.end();
    }
    w.element("compressedContentIndicator", "false");
    w.end();
    w.element("originalRequestVersion", "3.0");
    w.end();
  }
  return {200, w.finish()};
}

Reply Simulator::query_taxpayer(const Request& r) {
  std::lock_guard lock(mutex_);
  report::XmlWriter w;
  write_envelope(w, "QueryTaxpayerResponse", r.p, "OK", "", "");
  const auto asked = r.p.last.find("taxNumber");
  const auto known =
      script_.taxpayers.find(asked == r.p.last.end() ? std::string() : asked->second);
  w.element("taxpayerValidity", known != script_.taxpayers.end() ? "true" : "false");
  if (known != script_.taxpayers.end()) {
    const Taxpayer& t = known->second;
    w.start("taxpayerData");
    // The writer takes code page 852, as the program's texts are.
    const auto cp852 = [](const std::string& v) { return utf8_to_cp852(v, true); };
    w.element("taxpayerName", cp852(t.name));
    w.start("taxNumberDetail");
    w.attribute("xmlns:ns3", online::kBaseNamespace);
    w.element("ns3:taxpayerId", known->first);
    w.end();
    w.element("incorporation", "ORGANIZATION");
    w.start("taxpayerAddressList");
    w.start("taxpayerAddressItem");
    w.element("taxpayerAddressType", "HQ");
    w.start("taxpayerAddress");
    w.attribute("xmlns:ns3", online::kBaseNamespace);
    w.element("ns3:countryCode", "HU");
    w.element("ns3:postalCode", t.postal_code);
    w.element("ns3:city", cp852(t.city));
    w.element("ns3:streetName", cp852(t.street_name));
    w.element("ns3:publicPlaceCategory", cp852(t.category));
    for (const auto& [tag, value] :
         {std::pair{"ns3:number", t.number}, std::pair{"ns3:building", t.building},
          std::pair{"ns3:staircase", t.staircase}, std::pair{"ns3:floor", t.floor},
          std::pair{"ns3:door", t.door}, std::pair{"ns3:lotNumber", t.lot_number}})
      if (!value.empty()) w.element(tag, cp852(value));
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
  const std::string wanted = "<invoiceNumber>" + r.value("invoiceNumber") + "</invoiceNumber>";
  int reports = 0;
  for (const Transaction& t : transactions_)
    if (t.valid_data && t.invoice_data.find(wanted) != std::string::npos) ++reports;
  report::XmlWriter w;
  write_envelope(w, "QueryInvoiceCheckResponse", r.p, "OK", "", "");
  w.element("invoiceCheckResult", reports == 1 ? "true" : "false");
  return {200, w.finish()};
}

}  // namespace dz::navsim
