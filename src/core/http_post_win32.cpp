/*
 * Runs one POST through WinHTTP. The URL is split into host, port and path, then the session,
 * connection and request handles are opened in that order. Each is closed by Handle in reverse
 * order on return. The body goes out in one send call and the answer is read in chunks.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <winhttp.h>

#include <string>

#include "core/http_post.h"
#include "core/wide_text_win32.h"

namespace dz {

namespace {

// Owns one WinHTTP handle and closes it once on destruction; copying is deleted for that reason.
class Handle {
 public:
  explicit Handle(HINTERNET h) : h_(h) {}
  ~Handle() {
    if (h_) ::WinHttpCloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_;
};

// Reads GetLastError at once, before another call can overwrite it, and writes it as step, system
// text and code in parentheses.
std::string last_error(const char* step) {
  const DWORD code = ::GetLastError();
  return std::string(step) + ": " + windows_error_text(code) + " (" + std::to_string(code) + ")";
}

DWORD milliseconds(long seconds) {
  return static_cast<DWORD>(seconds * 1000);
}

}  // namespace

HttpAnswer http_post(const HttpPost& request) {
  HttpAnswer answer;
  // Refused up front, because WinHTTP checks certificates only against the system store.
  if (!request.ca_file.empty()) {
    answer.error =
        "a certificate file cannot be used on Windows: put the certificate "
        "into the system's certificate store and leave the file empty";
    return answer;
  }
  const std::wstring url = wide_of_utf8(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with a null pointer asks WinHttpCrackUrl to point into the URL string itself;
  // the pieces are then copied out by their lengths.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    answer.error = last_error("not an address");
    return answer;
  }
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if (!secure && !request.plain_http) {
    answer.error = "not an HTTPS address: " + request.url;
    return answer;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query part follows the path, so it is appended to form the request's object name.
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);

  const Handle session(::WinHttpOpen(L"durezezi", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    answer.error = last_error("WinHTTP cannot start");
    return answer;
  }
  ::WinHttpSetTimeouts(session.get(), 0, milliseconds(request.connect_timeout_seconds),
                       milliseconds(request.timeout_seconds),
                       milliseconds(request.timeout_seconds));
  const Handle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) {
    answer.error = last_error("no connection");
    return answer;
  }
  // WinHTTP checks the certificate and the host name unless told otherwise.
  const Handle call(::WinHttpOpenRequest(connection.get(), L"POST", path.c_str(), nullptr,
                                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                         secure ? WINHTTP_FLAG_SECURE : 0));
  if (!call) {
    answer.error = last_error("no request");
    return answer;
  }
  // The wait for the answer's headers has a limit of its own (90 s unless
  // set), apart from the session's.
  DWORD answer_limit = milliseconds(request.timeout_seconds);
  ::WinHttpSetOption(call.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &answer_limit,
                     sizeof answer_limit);
  std::wstring headers;
  // Each header ends in CRLF, forming the header block WinHttpSendRequest takes.
  for (const std::string& h : request.headers) headers += wide_of_utf8(h) + L"\r\n";
  const auto size = static_cast<DWORD>(request.body.size());
  // The whole body goes into the send call, its size given as both the optional length and the
  // total length, so no separate write follows.
  if (!::WinHttpSendRequest(call.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                            const_cast<char*>(request.body.data()), size, size, 0) ||
      !::WinHttpReceiveResponse(call.get(), nullptr)) {
    answer.error = last_error("no answer");
    return answer;
  }
  DWORD status = 0;
  DWORD status_size = sizeof status;
  if (!::WinHttpQueryHeaders(call.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
                             WINHTTP_NO_HEADER_INDEX)) {
    answer.error = last_error("no status");
    return answer;
  }
  // Reads until WinHttpReadData reports zero bytes, the end of the answer; a failure part way
  // drops what was read.
  for (;;) {
    char buffer[16384];
    DWORD read = 0;
    if (!::WinHttpReadData(call.get(), buffer, sizeof buffer, &read)) {
      answer.error = last_error("the answer broke off");
      answer.body.clear();
      return answer;
    }
    if (read == 0) break;
    answer.body.append(buffer, read);
  }
  answer.reached = true;
  answer.status = static_cast<long>(status);
  return answer;
}

}  // namespace dz
