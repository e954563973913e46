/*
 * Turns the command-line words into Options. Flags take no value and set parts of the Script
 * directly; options take the word after them. At the end, parse checks that schemas and statuses
 * were given and that cert and key come together. A malformed --fail or --prefixes value throws
 * std::invalid_argument instead of making parse return false.
 */
#include "command_line.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace dz::navsim {

namespace {

// Each comma ends a part, so "a,,b" gives "a", "" and "b". A trailing comma adds no empty part,
// and an empty list gives no parts.
std::vector<std::string> split(std::string_view list) {
  std::vector<std::string> parts;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    parts.emplace_back(list.substr(0, comma));
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return parts;
}

Prefixes prefixes_of(std::string_view name) {
  if (name == "ns2") return Prefixes::kNs2;
  if (name == "common") return Prefixes::kCommon;
  if (name == "other") return Prefixes::kOther;
  if (name == "default") return Prefixes::kDefault;
  throw std::invalid_argument("--prefixes");
}

// "tokenExchange:401:INVALID_SECURITY_USER", "all:500", "manageInvoice:502:html".
void add_fault(Script& script, std::string_view text) {
  // The operation is the text before the first colon, the status runs to the second colon, and the
  // detail is the rest. A detail of "html" asks for a gateway page; any other detail is the error
  // code, and an empty one gives an empty body. For example, "all:500" gives every operation
  // status 500 with no code.
  const std::size_t first = text.find(':');
  if (first == std::string_view::npos) throw std::invalid_argument("--fail");
  const std::string_view operation = text.substr(0, first);
  std::string_view rest = text.substr(first + 1);
  const std::size_t second = rest.find(':');
  const std::string_view status = rest.substr(0, second);
  const std::string_view detail =
      second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);
  Fault fault;
  const auto [end, ec] =
      std::from_chars(status.data(), status.data() + status.size(), fault.http_status);
  // from_chars must consume the whole status, so an empty status or one like "500x" is refused.
  if (ec != std::errc() || end != status.data() + status.size())
    throw std::invalid_argument("--fail");
  fault.html_page = detail == "html";
  if (!fault.html_page) fault.error_code = detail;
  bool known = false;
  // "all" matches every entry of kOperations. A name that matches none of them sets nothing and
  // throws below.
  for (const std::string_view op : dz::navsim::kOperations) {
    if (operation != "all" && operation != op) continue;
    script.faults[std::string(op)] = fault;
    known = true;
  }
  if (!known) throw std::invalid_argument("--fail");
}

// A flag without a value; false when `a` is none.
bool take_flag(std::string_view a, Script& script) {
  // Shorthand for the fault "manageInvoice:502:html".
  if (a == "--gateway-page")
    add_fault(script, "manageInvoice:502:html");
  else if (a == "--no-status-answer")
    script.no_status_answer = true;
  else if (a == "--unknown-transactions")
    script.unknown_transactions = true;
  else
    return false;
  return true;
}

// An option with its value; false when `a` is none.
bool take_option(std::string_view a, const std::string& v, Options& o) {
  Script& script = o.script;
  if (a == "--schemas")
    o.schemas = v;
  else if (a == "--port")
    o.port = std::atoi(v.c_str());
  else if (a == "--cert")
    o.cert = v;
  else if (a == "--key")
    o.key = v;
  else if (a == "--statuses")
    script.statuses = split(v);
  else if (a == "--warning")
    script.warning = v;
  else if (a == "--message")
    script.message = v;
  else if (a == "--prefixes")
    script.prefixes = prefixes_of(v);
  else if (a == "--fail")
    add_fault(script, v);
  else if (a == "--token-error")
    script.faults["tokenExchange"] = dz::navsim::refusal(v);
  else if (a == "--invoice-error")
    script.faults["manageInvoice"] = dz::navsim::refusal(v);
  else if (a == "--delay-ms")
    script.delay = std::chrono::milliseconds(std::atoi(v.c_str()));
  else
    return false;
  return true;
}

}  // namespace

bool parse(const std::vector<std::string_view>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (take_flag(args[i], o.script)) continue;
    // The option must have a following word, and that word is taken as its value even if it looks
    // like a flag. An unknown option also makes parse return false. ++i skips the value that was
    // consumed.
    if (i + 1 >= args.size() || !take_option(args[i], std::string(args[i + 1]), o)) return false;
    ++i;
  }
  // Reaching the end without an unknown word is not enough on its own. Schemas and at least one
  // status are required, and cert and key must be both given or both absent.
  return !o.schemas.empty() && o.cert.empty() == o.key.empty() && !o.script.statuses.empty();
}

}  // namespace dz::navsim
