#include "online/outcomes.h"

#include "core/cp852.h"
#include "core/text.h"
#include "online/answer_text.h"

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

}  // namespace

TokenResult TOKENRESP(std::string_view token_answer) {
  const std::string text = without_prefixes(token_answer);
  return {timestamp_of(text), tag_value(text, "funcCode")};
}

TokenError TOKENERROR(std::string_view token_answer, std::string_view suffix) {
  const std::string code = readable(tag_value(without_prefixes(token_answer), "errorCode"));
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

SubmissionOutcome submission_outcome(const SubmissionTexts& a, std::string_view ISMETSZ) {
  SubmissionOutcome o;
  if (no_connection(a.token_answer)) {
    o.TRESP = "HIBA";
    o.TQTSTAMP = a.token_request_timestamp;
    o.message = std::string("Nincs NAV kapcsolat."_cp);
    o.shown = {o.message + std::string(ISMETSZ), Tone::kPlain};
    return o;
  }
  const TokenResult token = TOKENRESP(a.token_answer);
  o.TQTSTAMP = token.TQTSTAMP;
  o.TRESP = token.TRESP;
  if (o.TRESP.starts_with("ERROR")) {
    const TokenError e = TOKENERROR(a.token_answer, ISMETSZ);
    o.message = e.message;
    o.shown = e.shown;
    return o;
  }
  if (no_connection(a.invoice_answer)) {
    const std::string said("Döglődik a NAV átjáró!"_cp);
    o.message =
        said + " " + readable(a.invoice_answer.size() > 7 ? a.invoice_answer.substr(7) : "");
    o.shown = {said + std::string(ISMETSZ), Tone::kHiba};
    return o;
  }
  const std::string invoice = without_prefixes(a.invoice_answer);
  if (invoice.find("<timestamp>") == std::string::npos) {
    // A gateway's error page, or nothing at all.
    const std::string heading = readable(trim(tag_value(invoice, "h1")));
    if (!heading.empty()) o.message = "Invoice. " + heading;
    if (!o.message.empty()) o.shown = {o.message, Tone::kHiba};
    return o;
  }
  o.IRTSTAMP = timestamp_of(invoice);
  o.IRESP = tag_value(invoice, "funcCode");
  if (o.IRESP.starts_with("ERROR")) {
    o.message = "Invoice. " + readable(trim(tag_value(invoice, "errorCode")));
    o.shown = {o.message + std::string(ISMETSZ), Tone::kHiba};
    return o;
  }
  o.TRANSID = tag_value(invoice, "transactionId");
  // Without a transaction id there is nothing to follow: not a success.
  o.failed = trim(o.TRANSID).empty();
  return o;
}

StatusOutcome status_outcome(std::string_view answer) {
  StatusOutcome o;
  if (trim(answer).empty() || no_connection(answer)) {
    o.ISTATUS = "NOANSWER";
    o.message = std::string("Nincs NAV válasz a lekérdezésre."_cp);
    o.shown = {std::string(" Nincs NAV válasz a lekérdezésre. ???"_cp), Tone::kCheck};
    return o;
  }
  const std::string text = without_prefixes(answer);
  o.QRTSTAMP = timestamp_of(text);
  o.QRESP = tag_value(text, "funcCode");
  o.ISTATUS = tag_value(text, "invoiceStatus");
  o.VRESULT = tag_value(text, "validationResultCode");
  o.message = readable(tag_value(text, "message"));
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
    o.shown = {" " + std::string(trim(o.VRESULT)) + " hiba. ", Tone::kHibaBlink};
    o.view_answer = true;
  }
  std::string message(trim(o.message));
  message = replaced_all(message, "A módosító vagy"_cp, "Az");
  o.message = replaced_all(message, "vonatkozóan "_cp, "");
  return o;
}

std::string log_message(std::string_view message) {
  return std::string(message.substr(0, 97));
}

}  // namespace dz::online
