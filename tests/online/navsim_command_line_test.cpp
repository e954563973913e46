// The simulator's command line, as the README documents it: each flag sets
// its part of the script, and a value it cannot take is refused.
#include "command_line.h"

#include <gtest/gtest.h>

#include <functional>

namespace dz::navsim {
namespace {

// Puts "--schemas OSA" ahead of the flags under test, because a command line without schemas is
// refused (see the refused list below). The first test then checks that the extra flag leaves the
// schemas as given.
std::vector<std::string_view> with_schemas(std::initializer_list<std::string_view> flags) {
  std::vector<std::string_view> args = {"--schemas", "OSA"};
  args.insert(args.end(), flags);
  return args;
}

// Compares the three fields each case spells out, so a fault matches only when the status, the
// error code and the page flag all agree.
bool same(const Fault& a, const Fault& b) {
  return a.http_status == b.http_status && a.error_code == b.error_code &&
         a.html_page == b.html_page;
}

TEST(NavsimCommandLine, EachFlagSetsItsPartOfTheScript) {
  struct Case {
    std::initializer_list<std::string_view> flags;
    std::function<bool(const Script&)> holds;
  };
  // Looks the operation up in the script's faults. An operation with no fault and one with a
  // different fault both give false.
  const auto fault_of = [](const Script& s, const char* operation, const Fault& f) {
    const auto it = s.faults.find(operation);
    return it != s.faults.end() && same(it->second, f);
  };
  const Case cases[] = {
      {{"--prefixes", "common"}, [](const Script& s) { return s.prefixes == Prefixes::kCommon; }},
      {{"--prefixes", "default"}, [](const Script& s) { return s.prefixes == Prefixes::kDefault; }},
      {{"--fail", "all:500"},
       [&](const Script& s) {
         // "all" puts one fault on every operation of kOperations, so the map's size equals that
         // array's size. queryTaxpayer is checked as one of them, with no error code and no page.
         return s.faults.size() == std::size(kOperations) &&
                fault_of(s, "queryTaxpayer", {500, "", false});
       }},
      {{"--fail", "tokenExchange:401:INVALID_SECURITY_USER"},
       [&](const Script& s) {
         // A named operation gets its fault alone, so the map holds just that one entry.
         return s.faults.size() == 1 &&
                fault_of(s, "tokenExchange", {401, "INVALID_SECURITY_USER", false});
       }},
      {{"--fail", "manageInvoice:502:html", "--fail", "queryInvoiceCheck:400:INVALID_REQUEST"},
       [&](const Script& s) {
         // Repeated --fail flags add up. ":html" in place of a code sets the page flag and leaves
         // the code empty.
         return fault_of(s, "manageInvoice", {502, "", true}) &&
                fault_of(s, "queryInvoiceCheck", {400, "INVALID_REQUEST", false});
       }},
      {{"--token-error", "INVALID_SECURITY_USER"},
       [&](const Script& s) {
         return fault_of(s, "tokenExchange", {401, "INVALID_SECURITY_USER", false});
       }},
      {{"--token-error", "FORBIDDEN"},
       [&](const Script& s) {
         // The status follows the code: INVALID_SECURITY_USER takes 401, while FORBIDDEN takes
         // 500.
         return fault_of(s, "tokenExchange", {500, "FORBIDDEN", false});
       }},
      {{"--invoice-error", "MAINTENANCE_MODE"},
       [&](const Script& s) {
         // The same holds for invoices: MAINTENANCE_MODE takes 527, while INVALID_EXCHANGE_TOKEN
         // takes 400.
         return fault_of(s, "manageInvoice", {527, "MAINTENANCE_MODE", false});
       }},
      {{"--invoice-error", "INVALID_EXCHANGE_TOKEN"},
       [&](const Script& s) {
         return fault_of(s, "manageInvoice", {400, "INVALID_EXCHANGE_TOKEN", false});
       }},
      {{"--gateway-page"},
       [&](const Script& s) {
         // Sets the same fault as "--fail manageInvoice:502:html".
         return fault_of(s, "manageInvoice", {502, "", true});
       }},
      {{"--unknown-transactions"}, [](const Script& s) { return s.unknown_transactions; }},
      {{"--no-status-answer"}, [](const Script& s) { return s.no_status_answer; }},
      {{"--statuses", "RECEIVED,PROCESSING,DONE"},
       [](const Script& s) {
         // The list is split at the commas and keeps its order.
         return s.statuses == std::vector<std::string>{"RECEIVED", "PROCESSING", "DONE"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.flags.begin());
    Options o;
    // A refused line stops the test here, since checking its script would mean nothing.
    ASSERT_TRUE(parse(with_schemas(c.flags), o));
    EXPECT_EQ(o.schemas, "OSA");
    EXPECT_TRUE(c.holds(o.script));
  }
}

// A command line is refused in two ways. A flag with a value it cannot take throws
// invalid_argument, while a malformed command line makes parse return false.
TEST(NavsimCommandLine, WhatItCannotTakeIsRefused) {
  const std::initializer_list<std::string_view> thrown[] = {
      {"--prefixes", "ns9"},       {"--fail", "nowhere:500"}, {"--fail", "tokenExchange:abc"},
      {"--fail", "tokenExchange"}, {"--fail", ":500"},
  };
  for (const auto& flags : thrown) {
    Options o;
    EXPECT_THROW(parse(with_schemas(flags), o), std::invalid_argument) << *flags.begin();
  }
  // These are given without with_schemas, because the first one must lack schemas.
  const std::vector<std::string_view> refused[] = {
      {"--port", "8443"},                       // no schemas
      {"--schemas", "OSA", "--cert", "c.pem"},  // a certificate without its key
      {"--schemas", "OSA", "--bogus"},          // no such flag
      {"--schemas", "OSA", "--statuses"},       // a value missing
  };
  for (const auto& args : refused) {
    Options o;
    EXPECT_FALSE(parse(args, o)) << args.back();
  }
}

}  // namespace
}  // namespace dz::navsim
