// navsim: the online invoice service simulated on this machine, for the
// demo installation and for trying the reporting without the authority.
//
//   navsim --schemas DIR [--port N] [--cert FILE --key FILE]
//          [--statuses RECEIVED,DONE] [--warning WARN] [--message TEXT]
//          [--prefixes ns2|common|other|default]
//          [--fail OPERATION:STATUS[:CODE|:html]] [--token-error CODE]
//          [--invoice-error CODE] [--gateway-page] [--no-status-answer]
//          [--unknown-transactions] [--delay-ms N]
//
// The technical user it knows is read from the environment: NAVSIM_LOGIN,
// NAVSIM_PASSWORD, NAVSIM_TAX_NUMBER, NAVSIM_SIGNING_KEY,
// NAVSIM_EXCHANGE_KEY (each defaulting to the demo installation's user), so
// no credential shows in the process list.
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "server.h"

namespace {

using dz::navsim::Options;
using dz::navsim::User;

void usage() {
  std::cerr << "navsim --schemas DIR [--port N] [--cert FILE --key FILE] [--statuses S1,S2]\n"
               "       [--warning WARN] [--message TEXT] [--prefixes ns2|common|other|default]\n"
               "       [--fail OPERATION:STATUS[:CODE|:html]] [--token-error CODE]\n"
               "       [--invoice-error CODE] [--gateway-page] [--no-status-answer]\n"
               "       [--unknown-transactions] [--delay-ms N]\n"
               "OPERATION: tokenExchange, manageInvoice, queryTransactionStatus,\n"
               "           queryTaxpayer, queryInvoiceCheck or all\n";
}

void from_env(std::string& value, const char* name) {
  if (const char* v = std::getenv(name); v != nullptr && *v != '\0') value = v;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  try {
    if (!dz::navsim::parse({argv + 1, argv + argc}, o)) {
      usage();
      return 2;
    }
  } catch (const std::invalid_argument& e) {
    std::cerr << "navsim: " << e.what() << " has a value it cannot take\n";
    usage();
    return 2;
  }
  User user;
  from_env(user.login, "NAVSIM_LOGIN");
  from_env(user.password, "NAVSIM_PASSWORD");
  from_env(user.tax_number, "NAVSIM_TAX_NUMBER");
  from_env(user.signing_key, "NAVSIM_SIGNING_KEY");
  from_env(user.exchange_key, "NAVSIM_EXCHANGE_KEY");
  try {
    dz::navsim::Simulator simulator(user, o.schemas);
    simulator.set_script(o.script);
    dz::navsim::Server server(simulator, o.port, o.cert, o.key);
    std::cout << server.base_url() << std::endl;
    server.run();
  } catch (const std::exception& e) {
    std::cerr << "navsim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
