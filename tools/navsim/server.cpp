/*
 * Puts a Simulator behind an HTTP server on the loopback address. Every POST, whatever its path,
 * first waits the script's delay and is then answered by the simulator; every GET answers 500 with
 * a fixed text. The constructor binds the port, run serves in the calling thread, and stop ends
 * it; the destructor also calls stop.
 */
#include "server.h"

#include "http_server.h"

#include <stdexcept>
#include <thread>

namespace dz::navsim {

struct Server::Impl {
  std::unique_ptr<httplib::Server> http;
};

Server::Server(Simulator& simulator, int port, const std::filesystem::path& certificate,
               const std::filesystem::path& key)
    : impl_(std::make_unique<Impl>()), tls_(!certificate.empty()) {
  impl_->http = make_http_server(certificate, key);
  httplib::Server& http = *impl_->http;
  // The handler keeps a reference to the simulator, so the simulator must outlive the server.
  http.Post(".*", [&simulator](const httplib::Request& request, httplib::Response& response) {
    std::this_thread::sleep_for(simulator.delay());
    const Reply reply = simulator.handle(request.path, request.body);
    response.status = reply.status;
    response.set_content(reply.body, reply.content_type);
  });
  http.Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.status = 500;
    response.set_content("Generic exception occurred!", "text/plain");
  });
  // With port 0, any free port is bound and port_ takes the number it reports. Otherwise the given
  // port is bound here. A nonpositive result or a failed bind throws.
  port_ = port == 0 ? http.bind_to_any_port("127.0.0.1") : port;
  if (port_ <= 0 || (port != 0 && !http.bind_to_port("127.0.0.1", port)))
    throw std::runtime_error("the port cannot be used");
}

Server::~Server() {
  stop();
}

std::string Server::base_url() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         "/invoiceService/v3";
}

void Server::run() {
  impl_->http->listen_after_bind();
}

void Server::wait_until_running() const {
  while (!impl_->http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::stop() {
  if (impl_ && impl_->http) impl_->http->stop();
}

}  // namespace dz::navsim
