// The simulator of the online invoice service on a free local port for one
// test, over HTTPS with a certificate made for it (and trusted through the
// endpoint's CA file only), or over plain HTTP where a test says so.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "documents.h"
#include "online/crypto.h"
#include "online/exchange.h"
#include "server.h"
#include "session/session.h"
#include "simulator.h"
#include "support/temp_dir.h"

namespace dz::testing {

// A self-signed certificate for 127.0.0.1 and its key, written as PEM.
inline void make_certificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
  EVP_PKEY* pkey = EVP_RSA_gen(2048);
  X509* x = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  X509_gmtime_adj(X509_getm_notBefore(x), 0);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  X509_set_pubkey(x, pkey);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(x, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(x, san, -1);
  X509_EXTENSION_free(san);
  X509_sign(x, pkey, EVP_sha256());
  FILE* f = std::fopen(cert.c_str(), "w");
  PEM_write_X509(f, x);
  std::fclose(f);
  f = std::fopen(key.c_str(), "w");
  PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(x);
  EVP_PKEY_free(pkey);
}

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
  explicit SimulatedService(bool tls = true, navsim::User user = {})
      : user_(std::move(user)), simulator_(user_, online::testing::shared_schemas()) {
    if (tls) make_certificate(dir_ / "cert.pem", dir_ / "key.pem");
    server_ = std::make_unique<navsim::Server>(simulator_, 0, tls ? dir_ / "cert.pem" : "",
                                               tls ? dir_ / "key.pem" : "");
    thread_ = std::thread([this] { server_->run(); });
    server_->wait_until_running();
    endpoint_.base_url = server_->base_url();
    endpoint_.ca_file = tls ? dir_ / "cert.pem" : std::filesystem::path();
    endpoint_.plain_to_this_machine = !tls;
    endpoint_.timeout_seconds = 5;
  }
  ~SimulatedService() {
    server_->stop();
    thread_.join();
  }

  navsim::Simulator& simulator() { return simulator_; }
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
