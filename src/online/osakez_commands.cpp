// The commands of the management menu that work on the reporting log: the
// connection test, the processing check, the outage end and the resend.
#include <algorithm>

#include "core/cp852.h"
#include "core/text.h"
#include "data/access.h"
#include "data/tables.h"
#include "online/log_rules.h"
#include "online/menu_rows.h"
#include "online/original_report.h"
#include "online/osaba.h"
#include "online/osakez.h"
#include "online/sender.h"
#include "online/unfinished_reports.h"
#include "session/session_error.h"

namespace dz::online {

namespace {

void set_buffer(session::Session& s, std::string_view name, std::string_view value) {
  s.buffer().set(name, xbase::Value(std::string(value)));
}

std::optional<LogEntry> first_failed(const std::vector<LogEntry>& entries) {
  const auto it = std::find_if(entries.begin(), entries.end(), failed);
  if (it == entries.end()) return std::nullopt;
  return *it;
}

// Submits invoice `SZAMSZAM` of type `TIPUS` as the resend does: without
// its creation stamp.
void submit(session::Session& s, std::string_view SZAMSZAM, std::string_view TIPUS) {
  set_buffer(s, "XSZAMSZAM", SZAMSZAM);
  set_buffer(s, "XTIPUS", TIPUS);
  set_buffer(s, "XKDAT", "");
  set_buffer(s, "XKTIM", "");
  OSABA(s);
}

// Sends every storno and correction held back whose original is DONE now;
// how many went.
int send_released(session::Session& s, xbase::Table& log) {
  int sent = 0;
  for (const auto& [number, status] : last_statuses(log)) {
    if (status != kWaiting || awaited_original(s, log, number)) continue;
    const std::optional<StoredInvoice> invoice = stored_invoice(s, number);
    if (!invoice) continue;
    submit(s, number, invoice->TIPUS);
    clear_bottom_row(s);
    ++sent;
  }
  return sent;
}

// The date and time as the resend compares them: "YYYY.MM.DDHH:MM:SS".
std::string now_text() {
  return Date::today().to_string() + clock_time();
}

}  // namespace

void connection_test(session::Session& s) {
  announce_on_row(s, " Kapcsolat teszt", s.screen().SZING);
  const ServiceAnswer answer(send_management_request(s, {'0', {}}));
  clear_bottom_row(s);
  // Only the service's OK says it is there: an answer that never came, or
  // one without a result, is no connection either.
  const RequestVerdict verdict = request_verdict(answer, {"Nincs NAV kapcsolat!", Tone::kHiba});
  if (!verdict.answered) return show_until_key(s, verdict.shown);
  s.kit.ALU("Elérhető a NAV."_cp);
}

void processing_check(session::Session& s, xbase::Table& log) {
  log_by_number(s, log);
  std::vector<LogEntry> entries;
  for (log.go_top(); !log.eof(); log.skip())
    if (!log.deleted()) entries.push_back(log_entry(log));
  const std::vector<std::size_t> chosen = records_to_query(entries);
  for (const std::size_t i : chosen) {
    s.data.areas.select(data::osalog::kArea);
    log.go_to(entries[i].recno);
    set_buffer(s, "XSZAMSZAM", entries[i].SZAMSZAM);
    set_buffer(s, "XTRANSID", entries[i].TRANSID);
    OSALEKERD(s);
    clear_bottom_row(s);
  }
  // The queries may have made originals DONE: their stornos go now.
  const int sent = send_released(s, log);
  log_back_to_time_order(log);
  if (chosen.empty() && sent == 0)
    s.kit.ALU("Kész. Nem volt RECEIVED/PROCESSING/SAVED/NOANSWER állapotú számla."_cp);
  remind_unfinished(s);
}

void outage_end(session::Session& s, xbase::Table& log) {
  const std::optional<std::string> number = ask_invoice_number(s);
  if (!number) return;
  const std::vector<LogEntry> entries = entries_of(log_by_number(s, log), *number);
  const std::optional<LogEntry> failure = first_failed(entries);
  if (entries.empty()) {
    s.kit.ALU("Nincs ilyen üzemzavar miatt nem beküldött számla."_cp);
  } else if (failure) {
    const ui::KitState& v = s.screen();
    term::Screen& screen = s.kit.screen();
    const std::string_view label = "üzemzavar vége (dátum, idő):"_cp;
    constexpr int kLabelCol = 20;
    clear_bottom_row(s);
    screen.write(v.MXS, kLabelCol, label, v.SZINK.set.standard());
    Date UZEMZVD = Date::today();
    std::string UZEMZVT = clock_time();
    const int date_col = kLabelCol + static_cast<int>(label.size()) + 1;
    const term::ColorSet colors = screen.colors();
    screen.set_colors(v.SZING.set);
    ui::Form form(s.kit, "OSAKEZ");
    form.add(v.MXS, date_col, ui::bind_date(UZEMZVD, "UZEMZVD"), {},
             [&UZEMZVD] { return !UZEMZVD.empty(); });
    form.add(v.MXS, date_col + 12, ui::bind_text(UZEMZVT, "UZEMZVT"), "99:99:99",
             [&UZEMZVT] { return is_clock_time(UZEMZVT); });
    const bool escaped = read_with_escape(form).escaped;
    screen.set_colors(colors);
    clear_bottom_row(s);
    if (!escaped) {
      s.data.areas.select(data::osalog::kArea);
      log.go_to(failure->recno);
      if (data::RECLOCK(s.data, 5)) {
        log.put("UZEMZVD", xbase::Value(UZEMZVD));
        log.put("UZEMZVT", xbase::Value(pad_right(UZEMZVT, 8)));
        log.commit();
        log.unlock();
      } else {
        s.kit.ALU(s.fixed.MATAT);
      }
    }
  }
  log_back_to_time_order(log);
}

bool resend(session::Session& s, xbase::Table& log) {
  ui::KitState& v = s.screen();
  v.MFEL = 2;
  s.kit.ALKERD(0, "Van NAV kapcsolat? Beírta az üzemzavar végét:"_cp, {"Igen", "Nem"});
  if (v.MFEL != 1) return false;
  const std::optional<std::string> number = ask_invoice_number(s);
  if (!number) return true;
  const std::vector<LogEntry> entries = entries_of(log_by_number(s, log), *number);
  log_back_to_time_order(log);
  // An invoice of the year never sent goes as it is.
  const std::optional<StoredInvoice> never_sent =
      entries.empty() ? stored_invoice(s, *number) : std::nullopt;
  if (entries.empty() && !never_sent) {
    s.kit.ALU("Nincs ilyen HIBA(üzemzavar)/ABORTED/ERROR miatt nem beküldött számla."_cp);
    return true;
  }
  const std::optional<LogEntry> failure = first_failed(entries);
  switch (resend_verdict(failure, now_text())) {
    case ResendVerdict::kNoOutageEnd:
      s.kit.ALU("Nincs meg az üzemzavar vége!"_cp);
      return true;
    case ResendVerdict::kExpired:
      s.kit.ALU("Lejárt a 24 óra. Küzdje le manuálisan!"_cp);
      return true;
    case ResendVerdict::kSend:
      break;
  }
  submit(s, *number,
         never_sent ? never_sent->TIPUS
                    : "V" + pad_right((failure ? *failure : entries.front()).TIP, 1));
  log_back_to_time_order(log);
  s.kit.screen().write(v.MXS, 40, "Kész."_cp, v.SZINKERET.set.standard());
  s.kit.console().read_key();
  clear_bottom_row(s);
  return true;
}

}  // namespace dz::online
