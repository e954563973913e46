// What the service's answers mean for the user and for the reporting log:
// the outcome of a submission (token and invoice answers), of a status
// query and of the management menu's requests, as plain values. The texts
// are code page 852; the answers UTF-8, whoever fetched them.
#pragma once

#include <string>
#include <string_view>

#include "online/service_answer.h"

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

// The log fields of a submission attempt and what the user is told. A
// failed attempt always has its message: no attempt ends without a word.
struct SubmissionOutcome {
  bool failed = true;
  std::string TQTSTAMP, TRESP, IRTSTAMP, IRESP, TRANSID;
  std::string ISTATUS;  // WAITING for a modification held back; blank otherwise
  std::string message;  // VMESSAGE, before the cut to the field
  Shown shown;
};

// TOKENRESP: the token answer's timestamp and result.
struct TokenResult {
  std::string TQTSTAMP, TRESP;
};
TokenResult TOKENRESP(const ServiceAnswer& token_answer);

// TOKENERROR: the message of a refused token exchange, stored and shown
// with `suffix` (or a blank and the code when it is empty).
struct TokenError {
  std::string message;
  Shown shown;
};
TokenError TOKENERROR(const ServiceAnswer& token_answer, std::string_view suffix);

// `ISMETSZ` is the suffix telling the user to repeat.
SubmissionOutcome submission_outcome(const SubmissionReplies& replies, std::string_view ISMETSZ);

// A storno (or correction) held back until the service has DONE its
// original: logged WAITING with its message, the user told it goes later.
SubmissionOutcome waiting_for_original(bool storno);

// The log fields of a status query and what the user is told. An answer
// that gives no status of the transaction (the service does not know it, or
// refused the query) keeps the status the record had.
struct StatusOutcome {
  std::string QRTSTAMP, QRESP, ISTATUS, VRESULT;
  bool keep_status = false;
  std::string message;
  Shown shown;
  bool view_answer = false;  // the answer file goes to the viewer
};
StatusOutcome status_outcome(const Reply& answer);

// The status a record keeps when an answer gave none: the one it had, or
// NOANSWER when it had none yet, so the processing check asks again.
std::string kept_status(std::string_view ISTATUS);

// Whether a request of the management menu (connection test, taxpayer
// query, invoice check) got the service's OK, and what the user is told
// otherwise: `no_answer` when the service was not reached or gave no result
// (with what is known of the failure), the token error when it refused.
struct RequestVerdict {
  bool answered = false;
  Shown shown;
};
RequestVerdict request_verdict(const ServiceAnswer& answer, const Shown& no_answer);

// The message cut to the log's field (VMESSAGE, 97 characters).
std::string log_message(std::string_view message);

}  // namespace dz::online
