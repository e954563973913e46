// How an answer of the online invoice service is read, whoever fetched it:
// a text that begins with "HIBA" means the service was not reached;
// otherwise the text is parsed as XML and every value is found by its
// namespace and local name, whatever prefixes the answer binds (the
// published schemas allow any). An answer that came with an HTTP status
// other than 200 is an error answer, and one without a result (an empty
// body, a gateway's HTML page) is no answer at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dz::online {

class XmlByNamespace;

// What came back to one request, as it is kept: the service's answer
// (UTF-8), or a text beginning with "HIBA" when it was not reached; and the
// HTTP status when the program asked the service itself (0 when an outside
// sender fetched the answer and left only its text).
struct Reply {
  std::string text;
  long http_status = 0;
};

// The replies of one submission: the token request's timestamp (the time of
// an attempt whose token answer never came), the token answer and the
// invoice answer (empty when not asked), and why the program itself sent no
// invoice after the token answer (code page 852; empty when it did or when
// the token answer stopped it).
struct SubmissionReplies {
  std::string token_request_timestamp;
  Reply token;
  Reply invoice;
  std::string not_sent;
};

// The namespaces of the values the program reads from the answers.
enum class Ns { kApi, kCommon, kBase };

class ServiceAnswer {
 public:
  explicit ServiceAnswer(const Reply& reply);
  ~ServiceAnswer();
  ServiceAnswer(const ServiceAnswer&) = delete;
  ServiceAnswer& operator=(const ServiceAnswer&) = delete;

  // The service was not reached (the text begins with "HIBA").
  bool not_reached() const { return not_reached_; }
  // The service's result: "OK" or "ERROR" as the answer gives it, "ERROR"
  // for a result that came with an HTTP status other than 200; empty when
  // the answer carries no result.
  std::string funcCode() const;
  // The result's error code and the header's timestamp; empty when missing.
  std::string errorCode() const;
  std::string timestamp() const;
  // What an error answer says: its error code, else its result's message.
  std::string error_text() const;
  // Whether the answer holds an element `local` of namespace `ns`, and the
  // text of the first one in document order (empty when missing).
  bool has(Ns ns, std::string_view local) const;
  std::string value(Ns ns, std::string_view local) const;
  // The HTTP status it came with; 0 when it is not known.
  long http_status() const { return http_status_; }
  // The first heading of the text read as an HTML page (a gateway's error
  // page, "502 Bad Gateway"), trimmed; empty when there is none.
  std::string heading() const;

 private:
  std::string text_;
  long http_status_ = 0;
  bool not_reached_ = false;
  std::unique_ptr<XmlByNamespace> xml_;
};

// The answer with the text of its encrypted exchange token left out, as it
// is kept on disk: a token is never stored. A text that is no XML is kept as
// it is.
std::string without_token(std::string_view answer);

}  // namespace dz::online
