/*
 * Runs one POST with a libcurl easy handle. The headers go into a curl_slist and the body is sent
 * from the request's own string. collect appends the answer's bytes to the answer body, which is
 * kept only when the transfer succeeds.
 */
#include <curl/curl.h>

#include <memory>

#include "core/http_post.h"

namespace dz {

namespace {

// This is the write callback: returning the full count tells libcurl that every byte was taken,
// since a smaller count would abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct HeadersDeleter {
  void operator()(curl_slist* h) const { curl_slist_free_all(h); }
};

}  // namespace

HttpAnswer http_post(const HttpPost& request) {
  HttpAnswer answer;
  // This is a function-local static, so the global setup runs once, on the first call; if it
  // failed, each later call reports that libcurl cannot start.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  std::unique_ptr<CURL, CurlDeleter> curl(initialised ? curl_easy_init() : nullptr);
  if (!curl) {
    answer.error = "libcurl cannot start";
    return answer;
  }
  std::unique_ptr<curl_slist, HeadersDeleter> headers;
  // The list is released into each append and the returned head taken back, so the owner frees it
  // on every return.
  for (const std::string& h : request.headers)
    headers.reset(curl_slist_append(headers.release(), h.c_str()));
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, request.plain_http ? "http,https" : "https");
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_seconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, request.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) {
    // The error buffer's text is more specific, and the generic text for the code is used only
    // when it stayed empty; a partial body is dropped.
    answer.error = error[0] != '\0' ? error : curl_easy_strerror(code);
    answer.body.clear();
    return answer;
  }
  answer.reached = true;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace dz
