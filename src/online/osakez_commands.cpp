// The commands of the management menu that work on the reporting log: the
// connection test, the processing check, the outage end and the resend.
#include <algorithm>

#include "core/cp852.h"
#include "core/text.h"
#include "data/access.h"
#include "data/tables.h"
#include "online/answer_text.h"
#include "online/log_rules.h"
#include "online/menu_rows.h"
#include "online/osaba.h"
#include "online/osakez.h"
#include "online/sender.h"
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

// The date and time as the resend compares them: "YYYY.MM.DDHH:MM:SS".
std::string now_text() {
  return Date::today().to_string() + clock_time();
}

}  // namespace

void connection_test(session::Session& s) {
  announce_on_row(s, " Kapcsolat teszt", s.screen().SZING);
  const std::string answer = send_management_request(s, {'0', {}});
  clear_bottom_row(s);
  // An answer that never came is no connection either, not an available service.
  if (no_connection(answer) || trim(answer).empty()) {
    show_until_key(s, {std::string("Nincs NAV kapcsolat!"), Tone::kHiba});
    return;
  }
  if (TOKENRESP(answer).TRESP.starts_with("ERROR")) {
    show_until_key(s, TOKENERROR(answer, "").shown);
    return;
  }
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
  log_back_to_time_order(log);
  if (chosen.empty())
    s.kit.ALU("Kész. Nem volt RECEIVED/PROCESSING/SAVED/NOANSWER állapotú számla."_cp);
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
  if (entries.empty()) {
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
  set_buffer(s, "XSZAMSZAM", *number);
  set_buffer(s, "XTIPUS", "V" + pad_right((failure ? *failure : entries.front()).TIP, 1));
  set_buffer(s, "XKDAT", "");
  set_buffer(s, "XKTIM", "");
  OSABA(s);
  log_back_to_time_order(log);
  s.kit.screen().write(v.MXS, 40, "Kész."_cp, v.SZINKERET.set.standard());
  s.kit.console().read_key();
  clear_bottom_row(s);
  return true;
}

}  // namespace dz::online
