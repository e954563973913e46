#include "online/start_checks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "online/unfinished_reports.h"
#include "session/year_tables.h"

namespace dz::online {

namespace {

class ReportLog {
 public:
  explicit ReportLog(xbase::Table& log)
      : log_(log),
        status_(log.field_index("ISTATUS")),
        transaction_(log.field_index("TRANSID")),
        invoice_(log.field_index("SZAMSZAM")) {}

  std::string status() const { return std::string(trim(log_.raw(status_))); }
  std::string invoice() const { return std::string(log_.raw(invoice_)); }
  bool has_transaction() const { return trim(log_.raw(transaction_)).size() >= 16; }

  // A report the service has not finished processing.
  bool any_pending() {
    for (std::uint32_t r = 1; r <= log_.record_count(); ++r) {
      log_.go_to(r);
      const std::string st = status();
      if ((st == "RECEIVED" || st == "PROCESSING" || st == "SAVED") && has_transaction())
        return true;
    }
    return false;
  }

  // Aborted reports of an invoice that was never reported successfully, as
  // "number,number,", walking the log in invoice order.
  std::string aborted_never_done() {
    log_.set_order(2);
    std::vector<std::string> seen;
    std::string list;
    for (log_.go_top(); !log_.eof(); log_.skip()) {
      if (!status().starts_with("ABORTED") || !has_transaction()) continue;
      const std::string number = invoice();
      if (std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
      seen.push_back(number);
      if (!done_later(number)) list += number + ",";
    }
    log_.set_order(1);
    log_.go_top();
    return list;
  }

 private:
  // A successful report of `number` from here on; the position is kept.
  bool done_later(const std::string& number) {
    const std::uint32_t here = log_.recno();
    bool done = false;
    for (; !log_.eof() && !done; log_.skip())
      done = invoice() == number && status().starts_with("DONE");
    log_.go_to(here);
    return done;
  }

  xbase::Table& log_;
  int status_, transaction_, invoice_;
};

}  // namespace

bool online_test_mode(const std::filesystem::path& root, const session::Company& company) {
  std::error_code ec;
  return std::filesystem::is_regular_file(xbase::resolve_file_name(root / "osateszt"), ec) &&
         company.CEGN != "Velorin Kft";
}

void set_online_mode(session::Session& s) {
  session::Identity& id = s.identity;
  id.OSAS = id.MUEV >= "2020";
  id.OSAT = online_test_mode(s.paths.root, s.company);
  if (id.OSAT) s.company.CEGADO = s.settings.test_tax_number;
  id.OSASZOV = std::string("OSA kezelés"_cp) + (id.OSAT ? "  Teszt" : "");
  id.TAROLXML.clear();
}

void check_unfinished_reports(session::Session& s) {
  xbase::Table* table = session::year_table(s.data, "osalog");
  if (table == nullptr) return;
  ReportLog log(*table);
  term::Console& console = s.kit.console();
  if (log.any_pending()) {
    console.flush_keys();
    s.kit.ALU("OSA - Feldolgozás ellenőrzés - kell!"_cp);
  }
  const std::string list = log.aborted_never_done();
  if (!list.empty()) {
    console.flush_keys();
    s.kit.ALU(std::string("Nem DONE-s ABORTED számlák: "_cp) + list);
  }
  remind_unfinished(s);
}

}  // namespace dz::online
