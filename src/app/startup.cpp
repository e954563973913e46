#include "app/startup.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>

#include "app/year_in_use.h"
#include "core/cp852.h"
#include "core/date.h"
#include "core/free_memory.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/field_text.h"
#include "data/indexes.h"
#include "data/record_ops.h"
#include "data/struk.h"
#include "session/company.h"
#include "session/year_tables.h"
#include "ui/form.h"

namespace dz::app {

namespace fs = std::filesystem;
using session::Identity;
using session::Settings;
using session::StartupPlace;
using session::work_area;
using session::year_table;
using session::YearConstants;
using xbase::Table;

namespace {

// The memory the system has free, in kilobytes, within the field's reach.
long free_memory_kb() {
  return static_cast<long>(std::min<std::uint64_t>(free_memory_bytes() / 1024, 99999999));
}

// A path as the screen shows it.
std::string cp852_from_path(const fs::path& p) {
  return utf8_to_cp852(path_utf8(p), true);
}

bool file_exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(xbase::resolve_file_name(file), ec);
}

// The tables of the year as the start-up opens them (the run log first),
// each with the tries it gets when another workstation holds it.
struct YearTable {
  std::string_view name;
  int attempts;
};
constexpr std::array<YearTable, 11> kYearTables = {{{"log", 1},
                                                    {"vevo", 1},
                                                    {"zvevo", 1},
                                                    {"cefre", 1},
                                                    {"cikk", 1},
                                                    {"konst", 1},
                                                    {"divavo", 1},
                                                    {"szamla", 5},
                                                    {"tetel", 5},
                                                    {"adoelsz", 1},
                                                    {"osalog", 5}}};

int attempts_for(std::string_view name) {
  for (const YearTable& t : kYearTables)
    if (t.name == name) return t.attempts;
  return 1;
}

class Startup {
 public:
  Startup(Session& s, const StartOptions& o)
      : s_(s), o_(o), kit_(s.kit), con_(s.kit.console()), v_(s.kit.state()) {}

  StartResult run(const std::vector<std::string>& args);

 private:
  // Shows a message the way the start-up does before it ends.
  StartResult end_with(std::string_view message) {
    kit_.ALU(message);
    return StartResult::kEnded;
  }
  std::string time_now() const { return o_.time_of_day ? o_.time_of_day() : clock_time(); }

  void write_launcher_file();
  bool read_workstation();
  bool read_right_code();
  bool ask_access_code();
  bool read_company();
  bool set_printer();
  bool load_vat_keys();
  void startup_screen();
  void ask_date();
  bool hold_year();
  bool write_run_log();
  void check_crash_marker();
  bool open_tables();
  bool open_year_table(std::string_view name, std::string_view message);
  Table* open_year_table_indexed(std::string_view name, std::string_view message,
                                 bool pack_deleted);
  bool open_customers();
  bool open_tax_payments();
  bool open_online_log();
  bool remove_deleted(Table& t);
  void open_indexes(Table& t, std::string_view name, bool rebuild);
  void after_konst(Table& konst);
  void run_steps(StartupPlace place) { s_.registry.startup.run(place, s_); }

  Session& s_;
  const StartOptions& o_;
  ui::Kit& kit_;
  term::Console& con_;
  ui::KitState& v_;
  std::string workstation_;
  // The year's tables, held exclusively from the moment the start-up knows
  // the year is free until each is opened for the session.
  std::map<std::string_view, std::unique_ptr<Table>> held_;
  std::string_view busy_table_;  // the one another workstation or program holds
};

StartResult Startup::run(const std::vector<std::string>& args) {
  // Texts and collation are code page 852 throughout; the keyboard buffer,
  // the break key and the close button are the console's. The session keys:
  // Alt-C, Alt-V and PgDn, bound once for the run.
  con_.queue().set_capacity(116);
  kit_.bind_session_keys();
  // The waits and messages of the data layer, for the whole run: a wait ends
  // early on a key, which stays for whoever reads next.
  s_.data.wait = [&con = con_](std::chrono::milliseconds d) {
    if (con.key_waiting()) return;
    if (const term::KeyEvent e = con.read_key(static_cast<int>(d.count()))) con.queue().push(e);
  };
  s_.data.message = [&kit = kit_](std::string_view text) { kit.ALU(text); };

  // The window title.
  con_.set_title("Velorin_Bérfőzés"_cp);

  Identity& id = s_.identity;
  if (!args.empty()) id.WHERE = args[0];
  if (args.size() > 1) id.ATEV = args[1];
  workstation_ = id.WHERE.size() > 3 ? id.WHERE.substr(3, 2) : std::string();
  if (auto paths = session::session_paths(o_.working_dir)) s_.paths = *paths;

  // The launcher's file, written even when the program ends at once.
  write_launcher_file();

  if (args.empty()) return StartResult::kEnded;

  try {
    s_.settings = s_.paths.root.empty() ? Settings{} : session::load_settings(s_.paths.root);
  } catch (const session::SettingsError& e) {
    return end_with(e.what());  // the user's own file: no error report is due
  }
  id.MUEV = id.ATEV;
  id.company_record = std::strtol(id.WHERE.substr(0, 3).c_str(), nullptr, 10);
  s_.data.dirs = s_.paths.directories();
  s_.data.workstation = workstation_;
  s_.data.HKOZ.clear();

  // The workstation: its parameters, the screen size, the user.
  if (!read_workstation()) return end_with("Csak jelszóval!"_cp);

  // Bell, date format and the prefix comparison are how this program
  // always works; forms leave Esc off unless READE allows it.
  ui::form_flags().escape = false;

  // Without the company table there is nothing to work on.
  if (!file_exists(s_.paths.program / "bfoceg.dbf")) return StartResult::kEnded;

  // The right code, and the access code for the most rights.
  if (!read_right_code()) return StartResult::kEnded;
  if (s_.workstation.JOGSZ == "1" && !ask_access_code()) return StartResult::kEnded;

  // The company.
  if (!read_company()) return StartResult::kEnded;

  // Printer and screen settings of the workstation.
  if (!set_printer()) return end_with("A PC paramétereknél a nyomtató beállítása?!"_cp);

  // The VAT keys of the year.
  if (!load_vat_keys()) return StartResult::kEnded;

  // The start-up screen and the processing date.
  startup_screen();
  ask_date();

  // Forms are left with Enter only: the field editor never advances by
  // itself when a field is full.

  // The year must exist.
  if (!file_exists(s_.paths.year / "szamla.dbf")) {
    kit_.ALU("Nincs ilyen évi adatállomány! Létrehozta már?"_cp);
    con_.screen().clear(v_.MXS, 0, v_.MXS, v_.MXO);
    return StartResult::kEnded;
  }

  // The company's bank account, and what the modules set for the year
  // (online reporting).
  s_.company.GCBANKSZLA = s_.pictures.bank_account(s_.company.CBANKSZLA);
  run_steps(StartupPlace::kYearFound);

  // Nothing is written to the year before every table of it is held here:
  // a start that finds the year open elsewhere leaves no trace in it.
  if (!hold_year()) {
    kit_.ALU(year_in_use_message(s_.paths.year, busy_table_));
    return StartResult::kRefused;
  }

  // The run log.
  if (!write_run_log()) return StartResult::kEnded;

  // The crash marker.
  check_crash_marker();

  // The tables of the year.
  {
    term::Screen& scr = con_.screen();
    scr.clear(v_.MXS, 0, v_.MXS, v_.MXO);
    const std::string_view text = "Dolgozgatok ..."_cp;
    scr.write(v_.MXS, std::max(0, (v_.MXO + 1 - static_cast<int>(text.size())) / 2), text,
              v_.SZINK.set.standard());
    con_.refresh();
  }
  if (!open_tables()) return StartResult::kEnded;

  // What the modules check once the year is open (unfinished online reports).
  run_steps(StartupPlace::kTablesOpened);

  // The menu starts on the register.
  s_.data.lines = data::InvoiceLines{};
  s_.set_context("divavo");
  return StartResult::kReady;
}

void Startup::write_launcher_file() {
  if (!s_.paths.launcher.empty()) app::write_launcher_file(s_.paths.launcher, workstation_);
}

bool Startup::read_workstation() {
  data::DataSession& d = s_.data;
  const int area = d.areas.free_area();
  d.areas.select(area);
  // A missing or unreadable workstation table leaves every variable blank,
  // which the user identifier's check below turns away.
  if (!s_.paths.root.empty() && data::NETUSE(d, s_.paths.root / "param", "param", true, 5)) {
    Table& param = *d.areas.current_table();
    data::PUBI(d);
    // The code must match exactly: a short or empty code would otherwise
    // match the first record by the prefix rule.
    const int us = param.field_index("US");
    bool found = false;
    if (us >= 0 && !workstation_.empty()) {
      for (std::uint32_t r = 1; r <= param.record_count(); ++r) {
        param.go_to(r);
        if (trim(param.raw(us)) == trim(workstation_)) {
          found = true;
          break;
        }
      }
    }
    if (found) data::BEOLV(d);
    if (param.field_index("ADOAZON") >= 0) s_.workstation.FHADOAZ = d.buffer.text("XADOAZON");
    d.areas.close(area);
  }
  d.buffer.set("XUS", xbase::Value(workstation_));

  // The screen size.
  const auto text = [&](std::string_view name) {
    return d.buffer.has(name) ? std::string(trim(d.buffer.text(name))) : std::string();
  };
  v_.set_large_screen(text("XKEPMER") == "N");
  kit_.apply_screen_size();

  // No user identifier, no work.
  if (text("XAZON").empty()) return false;
  s_.workstation.SZAMLAZTA = text("XAZON");
  return true;
}

bool Startup::read_right_code() {
  data::DataSession& d = s_.data;
  const int area = d.areas.free_area();
  d.areas.select(area);
  const fs::path file = s_.paths.root / "prgjog";
  data::OpenFailure failure;
  if (!data::NETUSE(d, file, "prgjog", true, 5, &failure)) {
    kit_.ALU(s_.fixed.MATATJA +
             cp852_from_path(xbase::resolve_file_name(fs::path(file) += ".dbf")));
    return false;
  }
  Table& t = *d.areas.current_table();
  const int name = t.field_index("PRGNEV");
  const int column = t.field_index("U" + workstation_);
  // A workstation the table does not name gets the fewest rights, never the
  // most (a blank code would pass every "<=" test).
  std::string& JOGSZ = s_.workstation.JOGSZ;
  JOGSZ = "9";
  if (name >= 0 && column >= 0) {
    for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
      t.go_to(r);
      if (t.deleted() || trim(t.raw(name)) != "DIVAVO") continue;
      const std::string_view code = trim(t.raw(column));
      if (!code.empty()) JOGSZ = std::string(code.substr(0, 1));
      break;
    }
  }
  d.areas.close(area);
  return true;
}

bool Startup::ask_access_code() {
  if (!s_.settings.asks_access_code()) return true;
  term::Screen& scr = con_.screen();
  const std::string_view prompt = "Hozzáférési kód: "_cp;
  scr.clear(v_.MXS, 0, v_.MXS, v_.MXO);
  scr.write(v_.MXS, 2, prompt, v_.SZINK.set.standard());
  const int col = 2 + static_cast<int>(prompt.size());
  std::string typed;
  for (;;) {
    scr.fill(v_.MXS, col, v_.MXS, col + 7, ' ', v_.SZING.set.enhanced());
    scr.write(v_.MXS, col, std::string(typed.size(), '*'), v_.SZING.set.enhanced());
    scr.set_cursor(v_.MXS, col + static_cast<int>(typed.size()));
    const term::KeyEvent e = con_.read_key();
    if (e.key == term::key::kEnter) break;
    if (e.key == term::key::kBackspace) {
      if (!typed.empty()) typed.pop_back();
    } else if (e.key == term::key::kEsc) {
      typed.clear();
      break;
    } else if (e.key >= 32 && e.key <= 255 && typed.size() < 8) {
      typed += static_cast<char>(e.key);
    }
  }
  scr.clear(v_.MXS, 0, v_.MXS, v_.MXO);
  if (typed.size() == 8 && s_.settings.access_code_matches(typed)) return true;
  kit_.ALU("Hibás kód!"_cp);
  return false;
}

bool Startup::read_company() {
  data::DataSession& d = s_.data;
  d.areas.select(d.areas.free_area());
  data::OpenFailure failure;
  // Every start reads the company table for a moment; another one doing the
  // same is waited for.
  if (!data::open_checked(d, s_.paths.program, "bfoceg", 5, &failure)) {
    kit_.ALU(s_.fixed.MATATJA + cp852_from_path(s_.paths.program / "bfoceg"));
    return false;
  }
  Table& t = *d.areas.current_table();
  // A record number beyond the table reads as blank fields.
  const long record = s_.identity.company_record;
  t.go_to(record >= 1 ? static_cast<std::uint32_t>(record) : 0);
  s_.company = session::company_of(t);
  d.areas.close(d.areas.current());
  try {
    s_.paths.set_company(s_.company.CKONYVTAR);
  } catch (const std::invalid_argument&) {
    // The year directory is where the program was started; a company
    // directory name that leads elsewhere is not followed.
  }
  return true;
}

bool Startup::set_printer() {
  const std::string port =
      s_.buffer().has("XNYPORT") ? std::string(trim(s_.buffer().text("XNYPORT"))) : std::string();
  const bool kiemel =
      s_.buffer().has("XKIEMEL") && trim(s_.buffer().text("XKIEMEL")) == std::string_view("I");
  v_.SZING = kiemel ? "gr+/n,n/g*,n,n,gr+/n*" : "gr+/n,n/g,n,n,gr+/n";

  const fs::path viewer = Settings::program_file(s_.paths.root, s_.settings.viewer);
  std::error_code ec;
  s_.printer.VIEW = !viewer.empty() && fs::exists(viewer, ec);
  std::string& DBEDITES = s_.lists.DBEDITES;
  DBEDITES = ",vszkod,vsznev,cefrep,mero,cikkszam,avbizszam,szamszam,hsbszam,";
  if (file_exists(s_.paths.root / "irszam.dbf")) DBEDITES += "irszam,";
  if (file_exists(s_.paths.root / "kozterj.dbf")) DBEDITES += "kozterj,";
  return s_.printer.set_port(port);
}

bool Startup::load_vat_keys() {
  if (!session::load_vat_keys(s_.data, s_.identity.MUEV, s_.lists.vat_keys)) {
    kit_.ALU(s_.fixed.MATATJA + cp852_from_path(s_.paths.root / "afakod"));
    return false;
  }
  s_.lists.MSZOV.clear();
  return true;
}

void Startup::startup_screen() {
  term::Screen& scr = con_.screen();
  kit_.KEPALAP("w/n*");
  scr.write(v_.MXS - 1, 1, s_.identity.VERZIO, v_.SZINALAP.set.standard());
  const bool large = v_.MXS > 24;
  const int dr = large ? 3 : 0, dc = large ? 6 : 0;
  const std::string shade(9, '\xB2');  // ▓ for every frame position and the inside
  scr.box(3 + dr, 13 + dc, 17 + dr, 66 + dc, shade, term::parse_attr("r/n"));
  scr.box(4 + dr, 15 + dc, 16 + dr, 64 + dc, term::frame_double(), term::parse_attr("n/r"));
  kit_.BOXSHADOW(3 + dr, 13 + dc, 17 + dr, 66 + dc);
  scr.set_color("+gr/n");
  scr.clear(6 + dr, 18 + dc, 14 + dr, 61 + dc);
  const auto centred = [&](int row, std::string_view text) {
    scr.write(row + dr, 40 - static_cast<int>(text.size()) / 2 + dc, text);
  };
  centred(8, s_.company.CEGN);
  centred(10, "B é r f ő z é s"_cp);
  centred(12, s_.identity.VERZIO.substr(0, 4));
  scr.write(1, 2, cp852_from_path(s_.paths.year.empty() ? o_.working_dir : s_.paths.year),
            v_.SZINK.set.standard());
}

void Startup::ask_date() {
  term::Screen& scr = con_.screen();
  scr.set_colors(v_.SZINK.set);
  scr.write(v_.MXS - 2, 2, "A feldolgozás dátuma: "_cp);
  Date date = o_.today ? o_.today() : Date::today();
  ui::Form form(kit_, "DIVAVO");
  ui::FormField field;
  field.row = v_.MXS - 2;
  field.col = 24;
  field.var = ui::bind_date(date);
  field.color = v_.SZING.text;
  // Every document and list is dated with it: an empty date is not taken.
  field.valid = [&date] { return !date.empty(); };
  form.add(std::move(field));
  form.read();
  s_.KDATE() = date;
  const int month = date.empty() ? 0 : date.month();
  s_.identity.HO = (month < 10 ? "0" : "") + std::to_string(month);
}

// Every table of the year that exists, exclusively, with the tries its
// opening gets; false at the first one held elsewhere, holding none.
bool Startup::hold_year() {
  for (const YearTable& t : kYearTables) {
    if (t.name == "osalog" && s_.identity.MUEV < "2021") continue;
    auto opened = data::open_with_retries(s_.data, s_.paths.year / t.name,
                                          xbase::Access::kExclusive, t.attempts);
    if (opened.status == xbase::OpenStatus::kInUse) {
      held_.clear();
      busy_table_ = t.name;
      return false;
    }
    // A missing or damaged table is the opening's to report.
    if (opened.table) held_[t.name] = std::move(opened.table);
  }
  return true;
}

bool Startup::write_run_log() {
  data::DataSession& d = s_.data;
  d.areas.select(d.areas.free_area());
  data::OpenFailure failure;
  held_.erase("log");
  if (!data::open_checked(d, s_.paths.year, "log", attempts_for("log"), &failure)) {
    kit_.ALU(s_.fixed.MATAT + "log");
    return false;
  }
  Table& log = *d.areas.current_table();
  log.append_blank();
  log.put("USER", xbase::Value(s_.buffer().text("XAZON")));
  log.put("SDATE", xbase::Value(o_.today ? o_.today() : Date::today()));
  log.put("STIME", xbase::Value(time_now()));
  log.put("POOL", xbase::Value(Decimal::from_int(free_memory_kb())));
  log.commit();
  // The exit completes this record, whatever is appended after it.
  s_.run_log_record = log.recno();
  d.areas.close(d.areas.current());
  return true;
}

void Startup::check_crash_marker() {
  // Only a marker that no running session holds means a crash: then no
  // index of the year is trusted. One that another session holds is left
  // alone with every index, and the opening of the tables reports them in use.
  if (s_.marker.take(s_.paths.year) != session::CrashMarker::Found::kCrash) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(s_.paths.year, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (lower(path_utf8(entry.path().extension())) == ".ntx") fs::remove(entry.path(), ec);
  }
}

bool Startup::open_year_table(std::string_view name, std::string_view message) {
  data::DataSession& d = s_.data;
  const int area = work_area(name);
  d.areas.select(area != 0 ? area : d.areas.free_area());
  data::OpenFailure failure;
  held_.erase(name);  // for the session's own open, a moment later
  if (data::open_checked(d, s_.paths.year, name, attempts_for(name), &failure)) return true;
  kit_.ALU(std::string(message) + std::string(name));
  return false;
}

Table* Startup::open_year_table_indexed(std::string_view name, std::string_view message,
                                        bool pack_deleted) {
  if (!open_year_table(name, message)) return nullptr;
  Table* t = year_table(s_.data, name);
  const bool removed = pack_deleted && remove_deleted(*t);
  open_indexes(*t, name, removed);
  return t;
}

bool Startup::remove_deleted(Table& t) {
  // Deleted records are rare: the raw flags tell without reading the
  // records field by field, and only a table that has one is rewritten.
  const bool any = t.any_deleted();
  if (any) t.pack();
  t.go_top();
  return any;
}

void Startup::open_indexes(Table& t, std::string_view name, bool rebuild) {
  data::open_indexes(t, data::table_spec(name), rebuild);
  t.go_top();
  data::PUBI(s_.data);
}

bool Startup::open_tables() {
  const std::string& MATAT = s_.fixed.MATAT;
  if (!open_customers()) return false;

  // Mash kinds and invoice items.
  if (!open_year_table_indexed("cefre", MATAT, true)) return false;
  Table* cikk = open_year_table_indexed("cikk", MATAT, true);
  if (!cikk) return false;
  cikk->set_order(1);
  cikk->go_top();
  s_.year.XME = data::field_text(*cikk, "ME");

  // The constants of the year.
  Table* konst = open_year_table_indexed("konst", MATAT, false);
  if (!konst) return false;
  after_konst(*konst);

  // The register.
  if (!open_year_table_indexed("divavo", MATAT, true)) return false;
  run_steps(StartupPlace::kRegisterOpened);

  // Invoices and their lines.
  if (!open_year_table_indexed("szamla", MATAT, true)) return false;
  if (!open_year_table_indexed("tetel", MATAT, true)) return false;

  if (!open_tax_payments()) return false;
  return open_online_log();
}

// Customers; their journal is created from them when missing.
bool Startup::open_customers() {
  data::DataSession& d = s_.data;
  Table* vevo = open_year_table_indexed("vevo", s_.fixed.MATAT, true);
  if (!vevo) return false;
  if (!file_exists(s_.paths.year / "zvevo.dbf")) vevo->copy_structure_to(s_.paths.year / "zvevo");
  if (!open_year_table("zvevo", s_.fixed.MATAT)) return false;
  d.areas.close(d.areas.current());
  return true;
}

// Tax payments: readings without a date are dropped and the date index is
// always built afresh.
bool Startup::open_tax_payments() {
  if (!open_year_table("adoelsz", s_.fixed.MATAT)) return false;
  Table& ado = *year_table(s_.data, "adoelsz");
  const int date = ado.field_index("ADODATUM");
  // A table with neither a reading to drop nor a deleted record would be
  // rewritten as it is: the stored bytes tell which case this is.
  const std::size_t at = ado.field_offset(date);
  const std::size_t width = static_cast<std::size_t>(ado.field(date).width);
  const std::uint32_t first = ado.find_stored([at, width](std::string_view record) {
    return record[0] == '*' || Date::from_dbf(record.substr(at, width)).value_or(Date()).empty();
  });
  if (first != 0) {
    for (std::uint32_t r = first; r <= ado.record_count(); ++r) {
      ado.go_to(r);
      if (std::get<Date>(ado.get(date)).empty() && !ado.deleted()) ado.mark_deleted();
    }
    ado.pack();
  }
  std::error_code ec;
  fs::remove(xbase::resolve_file_name(s_.paths.year / "ado1.ntx"), ec);
  open_indexes(ado, "adoelsz", true);
  return true;
}

// The online reporting log, from 2021.
bool Startup::open_online_log() {
  if (s_.identity.MUEV < "2021") return true;
  const fs::path log = s_.paths.year / "osalog.dbf";
  if (!file_exists(log)) {
    std::error_code ec;
    fs::copy_file(xbase::resolve_file_name(s_.paths.program / "osalog.dbf"), log, ec);
  }
  return open_year_table_indexed("osalog", s_.fixed.MATATJA, true) != nullptr;
}

void Startup::after_konst(Table& konst) {
  konst.set_order(1);
  konst.go_top();
  s_.data.areas.select(work_area("konst"));
  data::BEOLV(s_.data);
  const std::string cpld =
      s_.buffer().has("XCPLD") ? std::string(trim(s_.buffer().text("XCPLD"))) : std::string();
  // "0", and a field left blank, mean the usual two copies: no copy at all
  // would leave the invoice unprinted.
  const long copies = cpld.empty() ? 0 : std::strtol(cpld.c_str(), nullptr, 10);
  YearConstants& year = s_.year;
  year.APLD = copies > 0 ? static_cast<int>(copies) : 2;
  year.SBB = year.SBH = year.ABB = year.ABH = 0;
  year.PSZI.clear();
  year.PAVB.clear();
  run_steps(StartupPlace::kConstantsRead);
}

}  // namespace

void write_launcher_file(const fs::path& dir, std::string_view workstation) {
  // The launcher reads it back to start this program again; a file that
  // cannot be written only costs it that.
  std::ofstream out(xbase::resolve_file_name(dir / "munka.bat"),
                    std::ios::binary | std::ios::trunc);
  out << " menu DIVAVO" << workstation;
}

StartResult start_up(Session& session, const std::vector<std::string>& args,
                     const StartOptions& options) {
  return Startup(session, options).run(args);
}

}  // namespace dz::app
