#include "online/osaba.h"

#include <chrono>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "online/log_rules.h"
#include "online/menu_rows.h"
#include "online/original_report.h"
#include "online/outcomes.h"
#include "online/report_log.h"
#include "online/sender.h"
#include "online/service_request.h"
#include "session/report_output.h"
#include "session/session_error.h"
#include "session/year_tables.h"

namespace dz::online {

namespace {

using data::osalog;

// Shows `shown` on the message row from column `col` until a key is pressed.
void tell(session::Session& s, const Shown& shown, int col) {
  if (shown.text.empty()) return;
  if (shown.tone == Tone::kPlain && col == 0) {
    s.kit.ALU(shown.text);
    return;
  }
  term::Console& console = s.kit.console();
  term::Screen& screen = console.screen();
  const int row = s.screen().MXS;
  console.tone(200, 4);
  screen.write(row, col, shown.text, attr_of(s.screen(), shown.tone));
  console.read_key();
  console.flush_keys();
  screen.clear(row, 0, row, s.screen().MXO);
}

// " Küldés: " and the invoice number (or " Lekérdezés: " and more).
void announce(session::Session& s, std::string_view what, std::string_view subject) {
  term::Screen& screen = s.kit.screen();
  const ui::KitState& v = s.screen();
  screen.clear(v.MXS, 0, v.MXS, v.MXO);
  screen.write(v.MXS, 0, what, v.SZINFF.set.standard());
  screen.write(v.MXS, static_cast<int>(what.size()), subject, v.SZING.set.standard());
  // The service may take its time: the user sees what is being waited for.
  s.kit.console().refresh();
}

// Five seconds for the service to look at the invoice: a bar of ten marks
// emptied one every half second; a key cuts the current half second short.
void countdown(session::Session& s) {
  term::Console& console = s.kit.console();
  term::Screen& screen = console.screen();
  const ui::KitState& v = s.screen();
  const term::Attr bar = term::ColorSet::parse("+" + v.SZING.text).standard();
  const term::Attr gone = term::parse_attr("n/gr*");
  screen.write(v.MXS, 17, std::string(10, '-'), bar);
  for (int i = 0; i < 10; ++i) {
    console.read_key(500);
    screen.write(v.MXS, 17 + i, " ", gone);
  }
}

std::string buffer_text(const session::Session& s, std::string_view name) {
  return s.buffer().has(name) ? s.buffer().text(name) : std::string();
}

// The program's own exchange needs the workstation's technical user.
bool without_technical_user(const session::Session& s) {
  return s.settings.sender.empty() && trim(buffer_text(s, "XLOGIN")).empty();
}

// A text on the message row that stays until the next screen covers it.
void note(session::Session& s, std::string_view text) {
  const ui::KitState& v = s.screen();
  s.kit.screen().clear(v.MXS, 0, v.MXS, v.MXO);
  s.kit.screen().write(v.MXS, 0, text, v.SZINHIBA.set.standard());
  s.kit.console().refresh();
}

// The invoice's last record holds it back already: it is logged once.
bool held_back(xbase::Table& log, std::string_view SZAMSZAM) {
  const std::vector<LogEntry> earlier = entries_of(log, SZAMSZAM);
  return !earlier.empty() && earlier.back().ISTATUS == kWaiting;
}

// Selects the work area that was current when it was made, when it ends.
class KeepArea {
 public:
  explicit KeepArea(data::DataSession& d) : d_(d), area_(d.areas.current()) {}
  ~KeepArea() { d_.areas.select(area_); }
  KeepArea(const KeepArea&) = delete;
  KeepArea& operator=(const KeepArea&) = delete;

 private:
  data::DataSession& d_;
  int area_;
};

}  // namespace

void OSABA(session::Session& s) {
  session::CallLevel level("OSABA");
  KeepArea keep(s.data);
  xbase::Table* log = session::year_table(s.data, "osalog");
  if (log == nullptr) return;
  const std::string SZAMSZAM = pad_right(buffer_text(s, "XSZAMSZAM"), 6);
  const std::string TIPUS = pad_right(buffer_text(s, "XTIPUS"), 2);
  if (already_sent(*log, SZAMSZAM)) {
    s.kit.ALU("Már volt küldés! Ez nem kerül ismételt küldésre!"_cp);
    s.kit.ALU("Nincs küldés"_cp);
    return;
  }
  const bool storno = TIPUS.back() == 'U';
  Attempt attempt{SZAMSZAM,
                  TIPUS.substr(1, 1),
                  buffer_text(s, "XKDAT"),
                  buffer_text(s, "XKTIM"),
                  s.identity.MUEV,
                  {}};
  if (without_technical_user(s)) {
    // Nothing to ask the service with: the attempt is logged as not sent,
    // for a resend once the workstation has its user, and said on the row.
    attempt.outcome.message = std::string("Nincs NAV technikai felhasználó!"_cp);
    note(s, attempt.outcome.message + s.identity.ISMETSZ);
  } else if (awaited_original(s, *log, SZAMSZAM)) {
    // The service takes a change only of a report it has DONE.
    attempt.outcome = waiting_for_original(storno);
    tell(s, attempt.outcome.shown, 0);
    if (held_back(*log, SZAMSZAM)) return;
  } else {
    announce(s, " Küldés: "_cp, SZAMSZAM);
    attempt.outcome = submission_outcome(send_invoice(s, SZAMSZAM, TIPUS), s.identity.ISMETSZ);
    tell(s, attempt.outcome.shown, 0);
  }
  // Every record has its time, so the log's time order places it.
  if (attempt.outcome.TQTSTAMP.empty())
    attempt.outcome.TQTSTAMP = service_timestamp(std::chrono::system_clock::now());
  if (!append_attempt(s, attempt)) {
    // Without its own record a status query would write into another one.
    s.kit.ALU(s.fixed.MATAT);
    return;
  }
  if (attempt.outcome.failed) return;
  countdown(s);
  s.buffer().set(osalog::TRANSID, pad_right(attempt.outcome.TRANSID, 30));
  OSALEKERD(s);
}

void OSALEKERD(session::Session& s) {
  session::CallLevel level("OSALEKERD");
  KeepArea keep(s.data);
  const std::string TRANSID(trim(buffer_text(s, "XTRANSID")));
  announce(s, " Lekérdezés: "_cp, buffer_text(s, "XSZAMSZAM") + " " + TRANSID);
  const StatusOutcome status = status_outcome(send_status_query(s, TRANSID));
  tell(s, status.shown, 40);
  if (status.view_answer) session::OLVAS(s, "OSAXML\\" + status_answer_name(TRANSID));
  const ui::KitState& v = s.screen();
  s.kit.screen().clear(v.MXS, 0, v.MXS, v.MXO);
  if (!store_status(s, status)) s.kit.ALU(s.fixed.MATAT);
}

}  // namespace dz::online
