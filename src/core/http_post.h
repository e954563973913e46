// One HTTP POST and its answer, from the system's own client: libcurl on
// Linux (http_post_posix.cpp), WinHTTP on Windows (http_post_win32.cpp).
// HTTPS always checks the peer's certificate and name; which addresses may
// be asked at all is the caller's business.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dz {

struct HttpPost {
  std::string url;                   // "https://host[:port]/path" or, where allowed, "http://..."
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  // The certificate authorities trusted; empty: the system's. Windows knows
  // only its certificate store: a file given there is refused, not ignored.
  std::filesystem::path ca_file;
  bool plain_http = false;  // an "http://" address is asked too
  long connect_timeout_seconds = 10;
  long timeout_seconds = 60;
};

struct HttpAnswer {
  bool reached = false;
  long status = 0;
  std::string body;   // as received
  std::string error;  // why it was not reached (English, for the log)
};

// Never throws for the network's failures: they are in the answer.
HttpAnswer http_post(const HttpPost& request);

}  // namespace dz
