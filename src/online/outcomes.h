// What the service's answers mean for the user and for the reporting log:
// the outcome of a submission (token and invoice answers) and of a status
// query, as plain values. The texts are code page 852; the answers UTF-8,
// whoever fetched them.
#pragma once

#include <string>
#include <string_view>

namespace dz::online {

// How a text is shown on the message row.
enum class Tone {
  kPlain,      // the message colours of the kit
  kHiba,       // SZINHIBA
  kHibaBlink,  // SZINHIBA, blinking
  kCheck,      // SZINELL: the user has to check it later
  kAccepted,   // SZINBE
};

struct Shown {
  std::string text;  // empty: nothing is shown
  Tone tone = Tone::kPlain;
};

// The answers a submission left: the token request's timestamp (read where
// the token answer says the service was not reached), the token answer and
// the invoice answer; a missing one is empty.
struct SubmissionTexts {
  std::string token_request_timestamp;
  std::string token_answer;
  std::string invoice_answer;
};

// The log fields of a submission attempt and what the user is told.
struct SubmissionOutcome {
  bool failed = true;
  std::string TQTSTAMP, TRESP, IRTSTAMP, IRESP, TRANSID;
  std::string message;  // VMESSAGE, before the cut to the field
  Shown shown;
};

// TOKENRESP: the token answer's timestamp and result.
struct TokenResult {
  std::string TQTSTAMP, TRESP;
};
TokenResult TOKENRESP(std::string_view token_answer);

// TOKENERROR: the message of a refused token exchange, stored and shown
// with `suffix` (or a blank and the code when it is empty).
struct TokenError {
  std::string message;
  Shown shown;
};
TokenError TOKENERROR(std::string_view token_answer, std::string_view suffix);

// `ISMETSZ` is the suffix telling the user to repeat.
SubmissionOutcome submission_outcome(const SubmissionTexts& answers, std::string_view ISMETSZ);

// The log fields of a status query and what the user is told.
struct StatusOutcome {
  std::string QRTSTAMP, QRESP, ISTATUS, VRESULT;
  std::string message;
  Shown shown;
  bool view_answer = false;  // the answer file goes to the viewer
};
StatusOutcome status_outcome(std::string_view answer);

// The message cut to the log's field (VMESSAGE, 97 characters).
std::string log_message(std::string_view message);

}  // namespace dz::online
