#include "app/startup.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

#include "app/session_error.h"
#include "core/cp852.h"
#include "core/date.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/indexes.h"
#include "data/record_ops.h"
#include "data/struk.h"
#include "ui/form.h"

namespace dz::app {

namespace fs = std::filesystem;
using xbase::Table;

namespace {

constexpr std::string_view kCrashMarker = "gond.baj";

// The memory the system has free, in kilobytes, within the field's reach.
long free_memory_kb() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  const long long kb = static_cast<long long>(pages) * size / 1024;
  return static_cast<long>(std::min<long long>(kb, 99999999));
}

// A path as the screen shows it.
std::string cp852_from_path(const fs::path& p) {
  return utf8_to_cp852(p.string(), true);
}

bool file_exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(xbase::resolve_file_name(file), ec);
}

std::string text_of(const Table& t, std::string_view field) {
  const int i = t.field_index(field);
  if (i < 0) return {};
  return std::string(t.raw(i));
}

std::string trimmed(const Table& t, std::string_view field) {
  return std::string(trim(text_of(t, field)));
}

// "abc" -> the text after its last blank, and the rest before it (trimmed).
std::pair<std::string, std::string> split_last_word(std::string_view text) {
  const std::size_t blank = text.rfind(' ');
  if (blank == std::string_view::npos) return {std::string(text), {}};
  return {std::string(text.substr(blank + 1)), std::string(trim(text.substr(0, blank)))};
}

// The memo's line breaks as "; " (hard and soft returns alike).
std::string memo_as_line(std::string_view memo) {
  std::string out;
  for (std::size_t i = 0; i < memo.size(); ++i) {
    const char c = memo[i];
    if (c == '\r' || c == '\x8D' || c == '\n') {
      if ((c == '\r' || c == '\x8D') && i + 1 < memo.size() && memo[i + 1] == '\n') ++i;
      out += "; ";
    } else {
      out += c;
    }
  }
  return out;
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
  void set_online_values();
  bool write_run_log();
  void check_crash_marker();
  bool open_tables();
  bool open_year_table(int area, std::string_view name, int attempts, std::string_view message);
  bool remove_deleted(Table& t);
  void open_indexes(Table& t, std::string_view name, bool rebuild);
  void after_konst(Table& konst);
  void convert_register_memos(Table& divavo);
  void check_online_reports();

  Session& s_;
  const StartOptions& o_;
  ui::Kit& kit_;
  term::Console& con_;
  ui::KitState& v_;
  std::string workstation_;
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

  if (!args.empty()) s_.WHERE = args[0];
  if (args.size() > 1) s_.ATEV = args[1];
  workstation_ = s_.WHERE.size() > 3 ? s_.WHERE.substr(3, 2) : std::string();
  if (auto paths = session_paths(o_.working_dir)) s_.paths = *paths;

  // The launcher's file, written even when the program ends at once.
  write_launcher_file();

  if (args.empty()) return StartResult::kEnded;

  s_.settings = s_.paths.root.empty() ? Settings{} : load_settings(s_.paths.root);
  s_.MUEV = s_.ATEV;
  s_.company_record = std::strtol(s_.WHERE.substr(0, 3).c_str(), nullptr, 10);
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
  if (s_.JOGSZ == "1" && !ask_access_code()) return StartResult::kEnded;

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

  // Online reporting, the company's bank account.
  set_online_values();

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

  // Unfinished online reports.
  if (s_.data.areas.table(9)) check_online_reports();

  // The menu starts on the register.
  s_.data.lines = data::InvoiceLines{};
  s_.set_context(5);
  return StartResult::kReady;
}

void Startup::write_launcher_file() {
  if (!s_.paths.launcher.empty()) app::write_launcher_file(s_.paths.launcher, workstation_);
}

bool Startup::read_workstation() {
  data::DataSession& d = s_.data;
  d.areas.select(1);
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
    if (param.field_index("ADOAZON") >= 0) s_.FHADOAZ = d.buffer.text("XADOAZON");
    d.areas.close(1);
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
  s_.SZAMLAZTA = text("XAZON");
  return true;
}

bool Startup::read_right_code() {
  data::DataSession& d = s_.data;
  d.areas.select(1);
  const fs::path file = s_.paths.root / "prgjog";
  data::OpenFailure failure;
  if (!data::NETUSE(d, file, "prgjog", true, 5, &failure)) {
    kit_.ALU(s_.MATATJA + cp852_from_path(xbase::resolve_file_name(file.string() + ".dbf")));
    return false;
  }
  Table& t = *d.areas.current_table();
  const int name = t.field_index("PRGNEV");
  const int column = t.field_index("U" + workstation_);
  // A workstation the table does not name gets the fewest rights, never the
  // most (a blank code would pass every "<=" test).
  s_.JOGSZ = "9";
  if (name >= 0 && column >= 0) {
    for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
      t.go_to(r);
      if (t.deleted() || trim(t.raw(name)) != "DIVAVO") continue;
      const std::string_view code = trim(t.raw(column));
      if (!code.empty()) s_.JOGSZ = std::string(code.substr(0, 1));
      break;
    }
  }
  d.areas.close(1);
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
  d.areas.select(1);
  data::OpenFailure failure;
  // Every start reads the company table for a moment; another one doing the
  // same is waited for.
  if (!data::open_checked(d, s_.paths.program, "bfoceg", 5, &failure)) {
    kit_.ALU(s_.MATATJA + cp852_from_path(s_.paths.program / "bfoceg"));
    return false;
  }
  Table& t = *d.areas.current_table();
  // A record number beyond the table reads as blank fields.
  t.go_to(s_.company_record >= 1 ? static_cast<std::uint32_t>(s_.company_record) : 0);
  s_.CEGN = trimmed(t, "CEGNEV");
  s_.CEGN2.clear();
  s_.CEGN3.clear();
  s_.CKONYVTAR = trimmed(t, "KONYVTAR");
  s_.CEGIRSZAM = text_of(t, "IRSZAM");
  s_.CEGHELY = trimmed(t, "HELY");
  s_.CEGUTCA = trimmed(t, "UT");
  s_.CEGKERUL = trimmed(t, "KERUL");
  s_.CEGKOZTERJ = trimmed(t, "KOZTERJ");
  s_.CEGHAZSZ = trimmed(t, "HAZSZAM");
  s_.CEGEPUL = trimmed(t, "EPUL");
  s_.CEGLEPCSO = trimmed(t, "LEP");
  s_.CEGEMEL = trimmed(t, "EM");
  s_.CEGAJTO = trimmed(t, "AJTO");
  s_.CEGHRSZ = s_.CEGKOZTERJ.find("hrsz") != std::string::npos ? s_.CEGHAZSZ : std::string();
  s_.CEGUT = KOZCUT(t);
  s_.TIR = text_of(t, "TELIR");
  s_.TH = trimmed(t, "TELEP");
  s_.TU = trimmed(t, "TELEPUT");
  std::string rest;
  std::tie(s_.THAZ, rest) = split_last_word(s_.TU);
  std::tie(s_.TUKJ, s_.TUCA) = split_last_word(rest);
  s_.CTEL = trimmed(t, "TELEFON");
  s_.CEGADO = text_of(t, "ADOSZ");
  s_.CJOVENG = s_.CJOVED = trimmed(t, "CJOV");
  s_.CEVALL = trimmed(t, "CEGYV");
  s_.CKISAD = text_of(t, "CKISA");
  s_.CPFELSZ = text_of(t, "CPFEL");
  s_.CEVNEVE = trimmed(t, "CEVNEV");
  s_.CBANKSZLA = s_.CBANKSZ1 = text_of(t, "BANKSZ1");
  s_.CEGBANK = s_.CB1 = trimmed(t, "BANK1");
  s_.CIBAN = s_.CIBAN1 = text_of(t, "IBAN1");
  s_.CSWI = s_.CSW1 = trimmed(t, "SWIFT");
  s_.CBANKSZ2 = text_of(t, "BANKSZ2");
  s_.CB2 = trimmed(t, "BANK2");
  s_.CIBAN2 = text_of(t, "IBAN2");
  s_.CSW2 = trimmed(t, "SWIFT2");
  s_.CW = trimmed(t, "CCW");
  const auto number = [&](std::string_view field) {
    const int i = t.field_index(field);
    if (i < 0) return 0;
    const xbase::Value v = t.get(i);
    const Decimal* n = std::get_if<Decimal>(&v);
    return n ? static_cast<int>(n->whole()) : 0;
  };
  s_.KSOR = std::max(number("CKSOR"), 2);
  s_.ESOR = number("CESOR");
  s_.CKMSZ1 = text_of(t, "KMSZ1");
  s_.CKMSZ2 = text_of(t, "KMSZ2");
  for (std::string* empty : {&s_.CKOZA, &s_.CG1, &s_.CG2, &s_.CAME, &s_.CFAX, &s_.CMAIL, &s_.CWEB})
    empty->clear();
  d.areas.close(d.areas.current());
  try {
    s_.paths.set_company(s_.CKONYVTAR);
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

  s_.DUPLEXKI = port == "D" ? "\x1BoS" : "";
  s_.DUPLEXBE = port == "L" ? "\x1BoV" : "";
  const fs::path viewer = Settings::program_file(s_.paths.root, s_.settings.viewer);
  std::error_code ec;
  s_.VIEW = !viewer.empty() && fs::exists(viewer, ec);
  s_.DBEDITES = ",vszkod,vsznev,cefrep,mero,cikkszam,avbizszam,szamszam,hsbszam,";
  if (file_exists(s_.paths.root / "irszam.dbf")) s_.DBEDITES += "irszam,";
  if (file_exists(s_.paths.root / "kozterj.dbf")) s_.DBEDITES += "kozterj,";

  if (port == "1" || port == "2" || port == "3") {
    s_.LPORT = "lpt" + port;
  } else if (port == "W" || port == "D" || port == "L") {
    s_.LPORT = port;
  } else {
    return false;
  }
  return true;
}

bool Startup::load_vat_keys() {
  data::DataSession& d = s_.data;
  d.areas.select(1);
  const fs::path file = s_.paths.root / "afakod";
  // Read for a moment by every start; another start reading it is waited for.
  if (!data::NETUSE(d, file, "afakod", false, 5)) {
    kit_.ALU(s_.MATATJA + cp852_from_path(file));
    return false;
  }
  Table& t = *d.areas.current_table();
  s_.vat_keys.clear();
  for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
    t.go_to(r);
    if (t.deleted()) continue;
    const std::string vege = trimmed(t, "VEGE");
    const std::string mk = text_of(t, "MK");
    if (!(vege.empty() || vege >= s_.MUEV) || trim(mk) == "KH") continue;
    VatKey key;
    key.KAFAKULCS = mk + " " + text_of(t, "LEIRAS");
    key.KHVK = text_of(t, "HVK").find('V') != std::string::npos;
    key.KVCASE = text_of(t, "VATCASE");
    s_.vat_keys.push_back(std::move(key));
  }
  d.areas.close(1);
  s_.MSZOV.clear();
  return true;
}

void Startup::startup_screen() {
  term::Screen& scr = con_.screen();
  kit_.KEPALAP("w/n*");
  scr.write(v_.MXS - 1, 1, s_.VERZIO, v_.SZINALAP.set.standard());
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
  centred(8, s_.CEGN);
  centred(10, "B é r f ő z é s"_cp);
  centred(12, s_.VERZIO.substr(0, 4));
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
  s_.HO = (month < 10 ? "0" : "") + std::to_string(month);
}

void Startup::set_online_values() {
  s_.OSAS = s_.MUEV >= "2020";
  s_.OSAT = file_exists(s_.paths.root / "osateszt") && s_.CEGN != "Velorin Kft";
  if (s_.OSAT) s_.CEGADO = s_.settings.test_tax_number;
  s_.OSASZOV = std::string("OSA kezelés"_cp) + (s_.OSAT ? "  Teszt" : "");
  s_.TAROLXML.clear();
  const std::string_view account = trim(s_.CBANKSZLA);
  s_.GCBANKSZLA = format(xbase::Value(s_.CBANKSZLA), account.size() < 17 ? s_.PBSZ16 : s_.PBSZ);
}

bool Startup::write_run_log() {
  data::DataSession& d = s_.data;
  d.areas.select(1);
  data::OpenFailure failure;
  if (!data::open_checked(d, s_.paths.year, "log", 1, &failure)) {
    kit_.ALU(s_.MATAT + "log");
    return false;
  }
  Table& log = *d.areas.current_table();
  log.append_blank();
  log.put("USER", xbase::Value(s_.buffer().text("XAZON")));
  log.put("SDATE", xbase::Value(o_.today ? o_.today() : Date::today()));
  log.put("STIME", xbase::Value(time_now()));
  log.put("POOL", xbase::Value(Decimal::from_int(free_memory_kb())));
  log.commit();
  d.areas.close(d.areas.current());
  return true;
}

void Startup::check_crash_marker() {
  const fs::path marker = xbase::resolve_file_name(s_.paths.year / std::string(kCrashMarker));
  std::error_code ec;
  if (fs::exists(marker, ec)) {
    // The last run did not end normally: no index of the year is trusted.
    for (const auto& entry : fs::directory_iterator(s_.paths.year, ec)) {
      if (!entry.is_regular_file(ec)) continue;
      if (lower(entry.path().extension().string()) == ".ntx") fs::remove(entry.path(), ec);
    }
    return;
  }
  std::ofstream(marker, std::ios::binary | std::ios::trunc) << '\r';
}

bool Startup::open_year_table(int area, std::string_view name, int attempts,
                              std::string_view message) {
  data::DataSession& d = s_.data;
  d.areas.select(area);
  data::OpenFailure failure;
  if (data::open_checked(d, s_.paths.year, name, attempts, &failure)) return true;
  kit_.ALU(std::string(message) + std::string(name));
  return false;
}

bool Startup::remove_deleted(Table& t) {
  bool any = false;
  for (std::uint32_t r = 1; r <= t.record_count() && !any; ++r) {
    t.go_to(r);
    any = t.deleted();
  }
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
  data::DataSession& d = s_.data;
  const auto open = [&](int area, std::string_view name, int attempts, std::string_view message,
                        bool pack_deleted) -> Table* {
    if (!open_year_table(area, name, attempts, message)) return nullptr;
    Table* t = d.areas.table(area);
    const bool removed = pack_deleted && remove_deleted(*t);
    open_indexes(*t, name, removed);
    return t;
  };

  // Customers; their journal is created from them when missing.
  Table* vevo = open(1, "vevo", 1, s_.MATAT, true);
  if (!vevo) return false;
  if (!file_exists(s_.paths.year / "zvevo.dbf")) vevo->copy_structure_to(s_.paths.year / "zvevo");
  {
    const int free = d.areas.free_area();
    if (!open_year_table(free, "zvevo", 1, s_.MATAT)) return false;
    d.areas.close(free);
  }

  // Mash kinds and invoice items.
  if (!open(2, "cefre", 1, s_.MATAT, true)) return false;
  Table* cikk = open(3, "cikk", 1, s_.MATAT, true);
  if (!cikk) return false;
  cikk->set_order(1);
  cikk->go_top();
  s_.XME = text_of(*cikk, "ME");

  // The constants of the year.
  Table* konst = open(4, "konst", 1, s_.MATAT, false);
  if (!konst) return false;
  after_konst(*konst);

  // The register.
  Table* divavo = open(5, "divavo", 1, s_.MATAT, true);
  if (!divavo) return false;
  convert_register_memos(*divavo);

  // Invoices and their lines.
  if (!open(6, "szamla", 5, s_.MATAT, true)) return false;
  if (!open(7, "tetel", 5, s_.MATAT, true)) return false;

  // Tax payments: readings without a date are dropped and the date index is always
  // built afresh.
  if (!open_year_table(8, "adoelsz", 1, s_.MATAT)) return false;
  {
    Table& ado = *d.areas.table(8);
    const int date = ado.field_index("ADODATUM");
    for (std::uint32_t r = 1; r <= ado.record_count(); ++r) {
      ado.go_to(r);
      if (std::get<Date>(ado.get(date)).empty() && !ado.deleted()) ado.mark_deleted();
    }
    ado.pack();
    std::error_code ec;
    fs::remove(xbase::resolve_file_name(s_.paths.year / "ado1.ntx"), ec);
    open_indexes(ado, "adoelsz", true);
  }

  // The online reporting log, from 2021.
  if (s_.MUEV >= "2021") {
    const fs::path log = s_.paths.year / "osalog.dbf";
    if (!file_exists(log)) {
      std::error_code ec;
      fs::copy_file(xbase::resolve_file_name(s_.paths.program / "osalog.dbf"), log, ec);
    }
    if (!open(9, "osalog", 5, s_.MATATJA, true)) return false;
  }
  return true;
}

void Startup::after_konst(Table& konst) {
  konst.set_order(1);
  konst.go_top();
  s_.data.areas.select(4);
  data::BEOLV(s_.data);
  const std::string cpld =
      s_.buffer().has("XCPLD") ? std::string(trim(s_.buffer().text("XCPLD"))) : std::string();
  // "0", and a field left blank, mean the usual two copies: no copy at all
  // would leave the invoice unprinted.
  const long copies = cpld.empty() ? 0 : std::strtol(cpld.c_str(), nullptr, 10);
  s_.APLD = copies > 0 ? static_cast<int>(copies) : 2;
  s_.SBB = s_.SBH = s_.ABB = s_.ABH = 0;
  s_.PSZI.clear();
  s_.PAVB.clear();
  if (session_hooks().BIZSZERK) session_hooks().BIZSZERK(s_);
}

void Startup::convert_register_memos(Table& divavo) {
  const int memo = divavo.field_index("MEGJEGYZ");
  const int note = divavo.field_index("TNMEGJ");
  if (memo < 0 || note < 0) return;
  const std::size_t width = static_cast<std::size_t>(divavo.field(note).width);
  std::ofstream overflow;
  for (std::uint32_t r = 1; r <= divavo.record_count(); ++r) {
    divavo.go_to(r);
    const std::string text = divavo.memo(memo);
    if (trim(text).empty()) continue;
    const std::string line = memo_as_line(text);
    if (line.size() > width) {
      // What does not fit the field is kept in a text file beside the
      // register instead of being thrown away with the memo.
      if (!overflow.is_open())
        overflow.open(xbase::resolve_file_name(s_.paths.year / "megjegyz.txt"),
                      std::ios::binary | std::ios::app);
      overflow << trim(text_of(divavo, "AVBIZSZAM")) << ": " << line << "\r\n";
      overflow.flush();
    }
    divavo.put(note, xbase::Value(line.substr(0, width)));
    divavo.set_memo(memo, "");
  }
  divavo.commit();
  divavo.go_top();
}

void Startup::check_online_reports() {
  Table& log = *s_.data.areas.table(9);
  const int status = log.field_index("ISTATUS");
  const int trans = log.field_index("TRANSID");
  const int number = log.field_index("SZAMSZAM");
  const auto status_of = [&] { return std::string(trim(log.raw(status))); };
  const auto has_transaction = [&] { return trim(log.raw(trans)).size() >= 16; };

  // A report the service has not finished processing.
  bool pending = false;
  for (std::uint32_t r = 1; r <= log.record_count() && !pending; ++r) {
    log.go_to(r);
    const std::string st = status_of();
    pending = (st == "RECEIVED" || st == "PROCESSING" || st == "SAVED") && has_transaction();
  }
  if (pending) {
    con_.flush_keys();
    kit_.ALU("OSA - Feldolgozás ellenőrzés - kell!"_cp);
  }

  // Aborted reports of an invoice that was never reported successfully.
  log.set_order(2);
  std::vector<std::string> seen;
  std::string list;
  for (log.go_top(); !log.eof(); log.skip()) {
    if (!status_of().starts_with("ABORTED") || !has_transaction()) continue;
    const std::string invoice(log.raw(number));
    if (std::find(seen.begin(), seen.end(), invoice) != seen.end()) continue;
    seen.push_back(invoice);
    const std::uint32_t here = log.recno();
    bool done = false;
    for (; !log.eof() && !done; log.skip())
      done = std::string(log.raw(number)) == invoice && status_of().starts_with("DONE");
    if (!done) list += invoice + ",";
    log.go_to(here);
  }

  log.set_order(1);
  log.go_top();
  if (!list.empty()) {
    con_.flush_keys();
    kit_.ALU(std::string("Nem DONE-s ABORTED számlák: "_cp) + list);
  }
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
