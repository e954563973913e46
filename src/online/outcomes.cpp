#include "online/outcomes.h"

#include "core/cp852.h"
#include "core/text.h"
#include "online/log_rules.h"

namespace dz::online {

namespace {

// A text of the service as the user reads it.
std::string readable(std::string_view utf8) {
  return utf8_to_cp852(utf8, true);
}

std::string replaced_all(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// "HTTP 500" for an answer whose status is known and is not 200.
std::string http_failure(const ServiceAnswer& a) {
  if (a.http_status() == 0 || a.http_status() == 200) return {};
  return "HTTP " + std::to_string(a.http_status());
}

// What is known of an answer without a result: a gateway page's heading,
// else its HTTP status; empty when nothing is.
std::string failure_detail(const ServiceAnswer& a) {
  const std::string heading = readable(a.heading());
  return heading.empty() ? http_failure(a) : heading;
}

// The message of an answer without a result, after `what` ("Token. "): a
// gateway page's heading, or that no answer came (with its HTTP status).
std::string no_answer_message(std::string_view what, const ServiceAnswer& a) {
  const std::string heading = readable(a.heading());
  if (!heading.empty()) return std::string(what) + heading;
  const std::string status = http_failure(a);
  return std::string(what) + std::string("Nincs NAV válasz."_cp) +
         (status.empty() ? "" : " " + status);
}

// The attempt failed with `message`, shown with the suffix in SZINHIBA.
void refused(SubmissionOutcome& o, std::string message, std::string_view ISMETSZ) {
  o.message = std::move(message);
  o.shown = {o.message + std::string(ISMETSZ), Tone::kHiba};
}

// The invoice answer of a submission whose token answer was OK.
void read_invoice_answer(SubmissionOutcome& o, const Reply& reply, std::string_view ISMETSZ) {
  const ServiceAnswer invoice(reply);
  if (invoice.not_reached()) {
    const std::string said("Döglődik a NAV átjáró!"_cp);
    o.message = said + " " + readable(reply.text.size() > 7 ? reply.text.substr(7) : "");
    o.shown = {said + std::string(ISMETSZ), Tone::kHiba};
    return;
  }
  o.IRESP = invoice.funcCode();
  if (o.IRESP.empty()) return refused(o, no_answer_message("Invoice. ", invoice), ISMETSZ);
  o.IRTSTAMP = invoice.timestamp();
  if (o.IRESP.starts_with("ERROR"))
    return refused(o, "Invoice. " + readable(invoice.error_text()), ISMETSZ);
  o.TRANSID = invoice.value(Ns::kApi, "transactionId");
  // Without a transaction id there is nothing to follow: not a success.
  o.failed = o.TRANSID.empty();
  if (o.failed) refused(o, std::string("Invoice. Nincs tranzakció azonosító."_cp), ISMETSZ);
}

}  // namespace

TokenResult TOKENRESP(const ServiceAnswer& token_answer) {
  return {token_answer.timestamp(), token_answer.funcCode()};
}

TokenError TOKENERROR(const ServiceAnswer& token_answer, std::string_view suffix) {
  const std::string code = readable(token_answer.error_text());
  TokenError e;
  std::string said;
  if (code.starts_with("INVALID_SECURITY_USER")) {
    said = "Ismeretlen felhasználó kavarna."_cp;
    e.message = said;
  } else {
    said = "Token. NAV szerver döglődés."_cp;
    e.message = said + " " + code;
  }
  e.shown = {said + (suffix.empty() ? " " + code : std::string(suffix)), Tone::kHiba};
  return e;
}

SubmissionOutcome submission_outcome(const SubmissionReplies& r, std::string_view ISMETSZ) {
  SubmissionOutcome o;
  if (r.token.text.empty() && !r.not_sent.empty()) {
    // Nothing was asked: the attempt keeps the time it was made.
    o.TQTSTAMP = r.token_request_timestamp;
    refused(o, r.not_sent, ISMETSZ);
    return o;
  }
  const ServiceAnswer token(r.token);
  if (token.not_reached()) {
    o.TRESP = "HIBA";
    o.TQTSTAMP = r.token_request_timestamp;
    o.message = std::string("Nincs NAV kapcsolat."_cp);
    o.shown = {o.message + std::string(ISMETSZ), Tone::kPlain};
    return o;
  }
  const TokenResult result = TOKENRESP(token);
  o.TQTSTAMP = result.TQTSTAMP;
  o.TRESP = result.TRESP;
  if (o.TRESP.starts_with("ERROR")) {
    const TokenError e = TOKENERROR(token, ISMETSZ);
    o.message = e.message;
    o.shown = e.shown;
    return o;
  }
  if (o.TRESP.empty()) {
    // No answer to the token request: the attempt keeps the time it was made.
    o.TQTSTAMP = r.token_request_timestamp;
    refused(o, no_answer_message("Token. ", token), ISMETSZ);
    return o;
  }
  if (!r.not_sent.empty()) {
    refused(o, r.not_sent, ISMETSZ);
    return o;
  }
  read_invoice_answer(o, r.invoice, ISMETSZ);
  return o;
}

SubmissionOutcome waiting_for_original(bool storno) {
  SubmissionOutcome o;
  o.ISTATUS = kWaiting;
  o.message = storno ? "Az eredeti számla még nincs a NAV-nál, a stornó később megy."_cp
                     : "Az eredeti számla még nincs a NAV-nál, a helyesbítő később megy."_cp;
  o.shown = {o.message, Tone::kCheck};
  return o;
}

StatusOutcome status_outcome(const Reply& reply) {
  StatusOutcome o;
  const ServiceAnswer answer(reply);
  o.QRESP = answer.funcCode();
  if (o.QRESP.empty()) {
    o.ISTATUS = "NOANSWER";
    o.message = std::string("Nincs NAV válasz a lekérdezésre."_cp);
    o.shown = {std::string(" Nincs NAV válasz a lekérdezésre. ???"_cp), Tone::kCheck};
    return o;
  }
  o.QRTSTAMP = answer.timestamp();
  if (o.QRESP.starts_with("ERROR")) {
    // A refused query says nothing of the invoice: it is asked again later.
    o.keep_status = true;
    o.message = std::string("Lekérdezés. "_cp) + readable(answer.error_text());
    o.shown = {" " + o.message, Tone::kHiba};
    return o;
  }
  if (!answer.has(Ns::kApi, "processingResults")) {
    o.keep_status = true;
    o.message = std::string("A NAV nem ismeri a tranzakciót"_cp);
    o.shown = {" " + o.message, Tone::kCheck};
    return o;
  }
  o.ISTATUS = answer.value(Ns::kApi, "invoiceStatus");
  o.VRESULT = answer.value(Ns::kApi, "validationResultCode");
  o.message = readable(answer.value(Ns::kApi, "message"));
  if (o.ISTATUS == "DONE") {
    const bool warned = o.VRESULT.starts_with("WARN");
    o.shown = {
        std::string(" Feldolgozva") + std::string(warned ? ", de figyelmeztetések. "_cp : ". "),
        Tone::kAccepted};
    o.view_answer = warned;
  } else if (o.ISTATUS == "RECEIVED") {
    o.shown = {std::string(" Befogadva. Ellenőrzés kell."_cp), Tone::kCheck};
  } else if (o.ISTATUS == "PROCESSING") {
    o.shown = {std::string(" Feldolgozás megkezdődött. Ellenőrzés kell."_cp), Tone::kCheck};
  } else if (o.ISTATUS == "SAVED") {
    o.shown = {std::string(" Feldolgozás alatt. Ellenőrzés kell."_cp), Tone::kCheck};
  } else if (o.ISTATUS == "ABORTED") {
    o.shown = {" " + o.VRESULT + " hiba. ", Tone::kHibaBlink};
    o.view_answer = true;
  }
  o.message = replaced_all(o.message, "A módosító vagy"_cp, "Az");
  o.message = replaced_all(o.message, "vonatkozóan "_cp, "");
  return o;
}

std::string kept_status(std::string_view ISTATUS) {
  return trim(ISTATUS).empty() ? "NOANSWER" : std::string(trim(ISTATUS));
}

RequestVerdict request_verdict(const ServiceAnswer& answer, const Shown& no_answer) {
  const std::string result = answer.funcCode();
  if (result.starts_with("ERROR")) return {false, TOKENERROR(answer, "").shown};
  if (result == "OK") return {true, {}};
  const std::string detail = answer.not_reached() ? std::string() : failure_detail(answer);
  return {false, {no_answer.text + (detail.empty() ? "" : " " + detail), no_answer.tone}};
}

std::string log_message(std::string_view message) {
  return std::string(message.substr(0, 97));
}

}  // namespace dz::online
