#include "online/osalist.h"

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "session/year_tables.h"

namespace dz::online {

namespace {

constexpr int kWidth = 132;

std::string raw(const xbase::Table& t, std::string_view field) {
  return std::string(t.raw(t.field_index(field)));
}

std::string first19(const xbase::Table& t, std::string_view field) {
  return raw(t, field).substr(0, 19);
}

std::string title_text(const OsaListChoice& c) {
  switch (c.selection) {
    case ListSelection::kInProcess:
      return std::string("Feldolgozás alatt"_cp);
    case ListSelection::kAborted:
      return std::string("Hibás"_cp);
    case ListSelection::kNoAnswer:
      return std::string("Nincs válasz"_cp);
    case ListSelection::kNoConnection:
      return "Nics NAV kapcsolat";
    case ListSelection::kOneInvoice:
      return c.SZAMSZAM;
    case ListSelection::kAll:
      break;
  }
  return {};
}

// The month of the first invoice of the number; empty when there is none.
std::string invoice_month(session::Session& s, std::string_view SZAMSZAM) {
  xbase::Table* invoices = session::year_table(s.data, "szamla");
  if (invoices == nullptr || invoices->index_count() == 0) return {};
  const int order = invoices->order();
  const std::uint32_t here = invoices->recno();
  invoices->set_order(1);
  std::string month;
  if (invoices->seek(SZAMSZAM)) month = std::string(trim(raw(*invoices, "HONAP")));
  invoices->set_order(order);
  invoices->go_to(here);
  return month;
}

bool selected(session::Session& s, const xbase::Table& log, const OsaListChoice& c) {
  const std::string status(trim(raw(log, "ISTATUS")));
  switch (c.selection) {
    case ListSelection::kInProcess:
      return status == "RECEIVED" || status == "PROCESSING" || status == "SAVED";
    case ListSelection::kAborted:
      return status == "ABORTED";
    case ListSelection::kNoAnswer:
      return status == "NOANSWER";
    case ListSelection::kNoConnection:
      return trim(raw(log, "TRESP")) == "HIBA";
    case ListSelection::kOneInvoice:
      return raw(log, "SZAMSZAM") == c.SZAMSZAM;
    case ListSelection::kAll:
      break;
  }
  if (c.whole_year()) return true;
  const std::string month = invoice_month(s, raw(log, "SZAMSZAM"));
  return !month.empty() && month >= c.from && month <= c.to;
}

void write_record(ListFile& out, const xbase::Table& log) {
  out.say(out.row() + 1, 0,
          raw(log, "SZAMSZAM") + " " + raw(log, "TIP") + " " + first19(log, "TQTSTAMP") + " " +
              raw(log, "TRESP"));
  out.say(out.row() + 1, 9,
          first19(log, "IRTSTAMP") + " " + raw(log, "IRESP") + " " + raw(log, "TRANSID") + " " +
              first19(log, "QRTSTAMP") + " " + raw(log, "QRESP") + "  " + raw(log, "ISTATUS") +
              "  " + raw(log, "VRESULT"));
  // An attempt that got no answer at all has no message of its own.
  const bool answered = !trim(raw(log, "TQTSTAMP")).empty() || !trim(raw(log, "IRTSTAMP")).empty();
  out.say(out.row() + 1, 13, answered ? raw(log, "VMESSAGE") : std::string());
  out.say(out.row(), 113,
          std::get<Date>(log.get("UZEMZVD")).to_string() + " " + raw(log, "UZEMZVT"));
}

}  // namespace

void OSALISFEJ(session::Session& s, report::ListPage& page, const OsaListChoice& c) {
  std::string title = "OSA lista " + title_text(c);
  if (!c.whole_year()) title += "  " + c.from + "-" + c.to + std::string(" havi számlák"_cp);
  session::FEJ0(s, page, title);
  ListFile& out = page.out;
  out.say(out.row() + 2, 0, session::VONAL(page));
  out.say(out.row() + 1, 0, "Sz.sz st Tokenstamp          Tresp");
  out.say(out.row() + 1, 0,
          "         Invoicestamp        Iresp Transid                        Querystamp          "
          "Qresp  Istatus     Validres");
  out.say(out.row() + 1, 0,
          "\t\t\t\t" + std::string(6, ' ') + "Validmessage" + std::string(87, ' ') +
              std::string("Üzemzavar"_cp));
  out.say(out.row() + 1, 0, session::VONAL(page));
}

void write_osa_list(session::Session& s, report::ListPage& page, xbase::Table& log,
                    const OsaListChoice& c) {
  ListFile& out = page.out;
  out.say(0, 0, s.printer.CONDENSBE + s.printer.DUPLEXBE);
  OSALISFEJ(s, page, c);
  log.set_order(c.by_number ? 2 : 1);
  int listed = 0;
  for (log.go_top(); !log.eof(); log.skip()) {
    if (log.deleted() || !selected(s, log, c)) continue;
    ++listed;
    if (out.row() >= s.printer.LSOR) OSALISFEJ(s, page, c);
    write_record(out, log);
  }
  out.say(out.row() + 1, 0, session::VONAL(page));
  out.say(out.row() + 1, 0, format(Value(Decimal::from_int(listed)), "99999"));
  out.write(s.printer.CONDENSKI);
  log.set_order(1);
  log.go_top();
}

void OSALIST(session::Session& s, session::Destination to) {
  xbase::Table* log = session::year_table(s.data, "osalog");
  if (log == nullptr) return;
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  const OsaListChoice choice = ask_osalist_choice(s);
  report::ListPage page;
  session::open_list(s, page, "osalis", kWidth);
  write_osa_list(s, page, *log, choice);
  const std::string name = session::close_list(page);
  session::KINYOM(s, name, to);
  s.kit.console().flush_keys();
  screen.restore(saved);
}

}  // namespace dz::online
