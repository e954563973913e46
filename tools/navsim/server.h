// The simulator on a local port, over HTTPS with the certificate given, or
// over plain HTTP when no certificate is given. Answers in its own thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "simulator.h"

namespace dz::navsim {

class Server {
 public:
  // Listens on 127.0.0.1:`port` (0: a free port). Throws std::runtime_error
  // when it cannot.
  Server(Simulator& simulator, int port, const std::filesystem::path& certificate = {},
         const std::filesystem::path& key = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:PORT/invoiceService/v3" (or http).
  std::string base_url() const;
  // Runs in the calling thread until stop().
  void run();
  // Returns once run() answers requests (called from another thread).
  void wait_until_running() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  bool tls_ = false;
};

}  // namespace dz::navsim
