// The simulator of the online invoice service on a free local port for one
// test, over HTTPS with a certificate made for it (and trusted through the
// endpoint's CA file only), or over plain HTTP where a test says so or the
// build's simulator has no TLS (the Windows build's).
#pragma once

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "documents.h"
#include "online/crypto.h"
#include "online/exchange.h"
#include "server.h"
#include "session/session.h"
#include "simulator.h"
#include "support/temp_dir.h"
#include "test_certificate.h"

namespace dz::testing {

// The published invoice data sample `file` as the taxpayer `tax_number`
// (eight digits) reports it: the supplier is the taxpayer.
inline std::string published_sample(std::string_view file, std::string_view tax_number) {
  std::ifstream in(online::testing::shared_schemas() / "samples" / "data" / file);
  std::stringstream t;
  t << in.rdbuf();
  std::string doc = t.str();
  const std::string published = "<base:taxpayerId>99999999<";
  doc.replace(doc.find(published), published.size(),
              "<base:taxpayerId>" + std::string(tax_number) + "<");
  return doc;
}

// The published sample of a domestic sale as the taxpayer `tax_number`
// reports it, with invoice number `number` when one is given.
inline std::string sample_invoice(std::string_view tax_number, std::string_view number = {}) {
  std::string doc = published_sample("belfoldi-termekertekesites.xml", tax_number);
  const std::string published = "2021/000123";
  if (!number.empty()) doc.replace(doc.find(published), published.size(), number);
  return doc;
}

class SimulatedService {
 public:
  // Over HTTPS where the build's simulator speaks TLS and `tls` asks for it.
  explicit SimulatedService(bool tls = true, navsim::User user = {})
      : user_(std::move(user)), simulator_(user_, online::testing::shared_schemas()) {
    const std::optional<CertificateFiles> cert = tls ? test_certificate(dir_.path()) : std::nullopt;
    server_ = std::make_unique<navsim::Server>(simulator_, 0, cert ? cert->certificate : "",
                                               cert ? cert->key : "");
    thread_ = std::thread([this] { server_->run(); });
    server_->wait_until_running();
    endpoint_.base_url = server_->base_url();
    endpoint_.ca_file = cert ? cert->certificate : std::filesystem::path();
    endpoint_.plain_to_this_machine = !cert;
    endpoint_.timeout_seconds = 5;
  }
  // Whether it answers over HTTPS.
  bool tls() const { return !endpoint_.plain_to_this_machine; }
  ~SimulatedService() {
    server_->stop();
    thread_.join();
  }

  navsim::Simulator& simulator() { return simulator_; }
  int port() const { return server_->port(); }
  const navsim::User& user() const { return user_; }
  const online::Endpoint& endpoint() const { return endpoint_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // The sample invoice as this service's taxpayer reports it.
  std::string sample(std::string_view number = {}) const {
    return sample_invoice(user_.tax_number, number);
  }
  // The script changed by `change`.
  void script(const std::function<void(navsim::Script&)>& change) {
    navsim::Script script;
    change(script);
    simulator_.set_script(script);
  }

  // The whole service description a request needs, for the simulator's user.
  online::Service service() const {
    online::Service s;
    s.endpoint = endpoint_;
    s.user = {user_.login, online::sha512_hex(user_.password), user_.tax_number, user_.signing_key,
              user_.exchange_key};
    s.software = {"HU24681353PR100101", "Durezezi", "V02.", "VELORIN Kft",
                  "durezezi@velorin.example"};
    s.schemas = online::testing::shared_schemas();
    return s;
  }

 private:
  TempDir dir_{"navsim"};
  navsim::User user_;
  navsim::Simulator simulator_;
  std::unique_ptr<navsim::Server> server_;
  std::thread thread_;
  online::Endpoint endpoint_;
};

// Points the session's reporting at `sim` with its technical user in the
// workstation's record buffer, outside test mode.
inline void use_simulator(session::Session& s, const SimulatedService& sim) {
  s.settings.online_url = sim.endpoint().base_url;
  s.settings.online_ca_file = sim.endpoint().ca_file;
  s.settings.online_timeout = 5;
  s.identity.OSAT = false;
  s.company.CEGADO = sim.user().tax_number + "213";
  data::RecordBuffer& b = s.buffer();
  b.set("XLOGIN", xbase::Value(sim.user().login));
  b.set("XPASSWORD", xbase::Value(sim.user().password));
  b.set("XXMLKULCS", xbase::Value(sim.user().signing_key));
  b.set("XTECHKULCS", xbase::Value(sim.user().exchange_key));
}

}  // namespace dz::testing
