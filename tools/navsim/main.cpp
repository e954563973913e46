// navsim: the online invoice service simulated on this machine, for the
// demo installation and for trying the reporting without the authority.
//
//   navsim --schemas DIR [--port N] [--cert FILE --key FILE]
//          [--statuses RECEIVED,DONE] [--warning WARN] [--message TEXT]
//          [--token-error CODE] [--invoice-error CODE] [--gateway-page]
//          [--no-status-answer] [--delay-ms N]
//
// The technical user it knows is read from the environment: NAVSIM_LOGIN,
// NAVSIM_PASSWORD, NAVSIM_TAX_NUMBER, NAVSIM_SIGNING_KEY,
// NAVSIM_EXCHANGE_KEY (each defaulting to the demo installation's user), so
// no credential shows in the process list.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "server.h"

namespace {

using dz::navsim::Script;
using dz::navsim::User;

void usage() {
  std::cerr << "navsim --schemas DIR [--port N] [--cert FILE --key FILE] [--statuses S1,S2]\n"
               "       [--warning WARN] [--message TEXT] [--token-error CODE]\n"
               "       [--invoice-error CODE] [--gateway-page] [--no-status-answer]\n"
               "       [--delay-ms N]\n";
}

std::vector<std::string> split(std::string_view list) {
  std::vector<std::string> parts;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    parts.emplace_back(list.substr(0, comma));
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return parts;
}

void from_env(std::string& value, const char* name) {
  if (const char* v = std::getenv(name); v != nullptr && *v != '\0') value = v;
}

}  // namespace

int main(int argc, char** argv) {
  std::string schemas, cert, key;
  int port = 0;
  Script script;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--gateway-page") {
      script.gateway_page = true;
    } else if (a == "--no-status-answer") {
      script.no_status_answer = true;
    } else if (!has_value) {
      usage();
      return 2;
    } else {
      const std::string v(args[++i]);
      if (a == "--schemas")
        schemas = v;
      else if (a == "--port")
        port = std::atoi(v.c_str());
      else if (a == "--cert")
        cert = v;
      else if (a == "--key")
        key = v;
      else if (a == "--statuses")
        script.statuses = split(v);
      else if (a == "--warning")
        script.warning = v;
      else if (a == "--message")
        script.message = v;
      else if (a == "--token-error")
        script.token_error = v;
      else if (a == "--invoice-error")
        script.invoice_error = v;
      else if (a == "--delay-ms")
        script.delay = std::chrono::milliseconds(std::atoi(v.c_str()));
      else {
        usage();
        return 2;
      }
    }
  }
  if (schemas.empty() || cert.empty() != key.empty() || script.statuses.empty()) {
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
    dz::navsim::Simulator simulator(user, schemas);
    simulator.set_script(script);
    dz::navsim::Server server(simulator, port, cert, key);
    std::cout << server.base_url() << std::endl;
    server.run();
  } catch (const std::exception& e) {
    std::cerr << "navsim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
