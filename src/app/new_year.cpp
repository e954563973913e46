#include "app/new_year.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "session/session_error.h"
#include "ui/progress.h"
#include "xbase/table.h"

namespace dz::app {

namespace fs = std::filesystem;
using session::CallLevel;
using session::ErrorInfo;
using session::kErrorOpen;
using session::kOsSharingViolation;

namespace {

// Opens a table of the closed year. A table that cannot be opened goes to
// the error handler like any failed open; the user may retry (after closing
// the program that holds it) or quit.
std::unique_ptr<xbase::Table> open_source(const fs::path& dir, std::string_view name) {
  for (;;) {
    auto opened = xbase::Table::open(dir / (std::string(name) + ".dbf"), xbase::Access::kExclusive);
    if (opened.table) return std::move(opened.table);
    ErrorInfo info;
    info.gencode = kErrorOpen;
    info.subsystem = "DBFNTX";
    info.subcode = 1001;
    info.description = "Megnyitási hiba"_cp;
    info.filename = path_utf8(dir / (std::string(name) + ".dbf"));
    info.operation = "USE";
    info.oscode = opened.status == xbase::OpenStatus::kNotFound ? 2
                  : opened.status == xbase::OpenStatus::kInUse  ? kOsSharingViolation
                                                                : 0;
    info.can_retry = true;
    handle_error(info);  // returns only with Retry
  }
}

std::string four_digits(int year) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", year);
  return text;
}

// An empty table of the same structure in the new year.
void copy_structure(const fs::path& from, const fs::path& to, std::string_view name) {
  open_source(from, name)->copy_structure_to(to / (std::string(name) + ".dbf"));
}

// The whole table, memo file included, in the new year.
void copy_file(const fs::path& from, const fs::path& to, std::string_view name) {
  open_source(from, name)->copy_to(to / (std::string(name) + ".dbf"));
}

void put_if_present(xbase::Table& table, std::string_view field, const xbase::Value& value) {
  if (table.field_index(field) >= 0) table.put(field, value);
}

// Index files left in an existing new-year directory belong to the tables
// this procedure replaces: one could match its new table's key and still
// point at the old records, and the start-up would use it. So every index of
// the directory goes; the first start in the new year builds them afresh.
// A file that cannot be removed is reported (the user may retry), because
// leaving it would mean wrong look-ups in the new year.
void remove_index_files(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::path> indexes;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (lower(path_utf8(p.extension())) == ".ntx") indexes.push_back(p);
  }
  for (const fs::path& p : indexes) {
    for (;;) {
      std::error_code rm;
      fs::remove(p, rm);
      if (!rm) break;
      ErrorInfo info;
      info.gencode = 20;  // create/erase error
      info.subsystem = "BASE";
      info.description = "Nem törölhető"_cp;
      info.filename = path_utf8(p);
      info.operation = "FERASE";
      info.oscode = rm.value();
      info.can_retry = true;
      handle_error(info);
    }
  }
}

// How far the new year got: the step of the tables, then the customers, the
// one table worked through record by record.
struct NewYearProgress {
  ui::Kit& kit;
  int step = 0;
  static constexpr int kSteps = 10;
  static constexpr long kCustomersPerShow = 500;

  void next_table() { ui::show_progress(kit, "Új év kezdése:"_cp, ++step, kSteps); }
  void customers(long done, long total) {
    if (done % kCustomersPerShow == 0 || done == total)
      ui::show_progress(kit, "Vevők átvitele:"_cp, done, total);
  }
};

// The new year's tables from the closed year's, in this order.
void build_new_year(const fs::path& old_year, const fs::path& new_year, int year,
                    NewYearProgress& progress) {
  progress.next_table();
  copy_structure(old_year, new_year, "adoelsz");
  {
    // The tax table is never empty: its first entry opens the year.
    auto t = open_source(new_year, "adoelsz");
    t->append_blank();
    t->put("ADODATUM", *Date::from_ymd(year, 1, 1));
    t->commit();
  }
  progress.next_table();
  copy_structure(old_year, new_year, "divavo");
  progress.next_table();
  copy_file(old_year, new_year, "cefre");
  progress.next_table();
  copy_file(old_year, new_year, "cikk");
  progress.next_table();
  copy_file(old_year, new_year, "konst");
  {
    // The constants carry their rates and fees over; the number ranges are
    // set for the new year by the user.
    auto t = open_source(new_year, "konst");
    t->go_top();
    if (!t->eof()) {
      put_if_present(*t, "KONSEV", four_digits(year));
      for (const char* field : {"IAVB", "UAVB", "ISZI", "USZI", "ISZ", "USZ"})
        put_if_present(*t, field, std::string());
      t->commit();
    }
  }
  progress.next_table();
  copy_structure(old_year, new_year, "log");
  progress.next_table();
  copy_structure(old_year, new_year, "szamla");
  progress.next_table();
  copy_structure(old_year, new_year, "tetel");
  progress.next_table();
  copy_file(old_year, new_year, "vevo");
  {
    // The customers stay; what they distilled elsewhere last year does not.
    auto t = open_source(new_year, "vevo");
    const long total = static_cast<long>(t->record_count());
    long done = 0;
    for (t->go_top(); !t->eof(); t->skip()) {
      progress.customers(++done, total);
      for (char n = '1'; n <= '5'; ++n) {
        put_if_present(*t, std::string("MHLF") + n, Decimal());
        put_if_present(*t, std::string("MNHLF") + n, Decimal());
        put_if_present(*t, std::string("MASH") + n, std::string());
      }
    }
    t->commit();
  }
  progress.next_table();
  copy_structure(old_year, new_year, "zvevo");
}

}  // namespace

bool UJEVKEZD(Session& s) {
  CallLevel level("UJEVKEZD");
  ui::Kit& kit = s.kit;
  ui::KitState& v = s.screen();
  term::Screen& screen = kit.screen();

  int closed = 0;
  for (char c : s.identity.MUEV)
    if (c >= '0' && c <= '9') closed = closed * 10 + (c - '0');
  const std::string ZAEV = s.identity.MUEV;
  const std::string UJEV = four_digits(closed + 1);
  // The company directory; the session's year directory is one of its years.
  const fs::path KONYV = s.paths.company.empty() ? s.data.dirs.year.parent_path() : s.paths.company;
  const fs::path REKONYV = KONYV / ZAEV;
  const fs::path UJKONYV = KONYV / UJEV;

  screen.clear_all();
  screen.write(10, 34, std::string("Új év kezdés "_cp) + UJEV);
  screen.write(14, 0, "Mentés után illik elvégezni!"_cp);

  v.MFEL = 2;
  kit.ALKERD(0, "Biztosan új év kezdést akar:"_cp, {"Igen", "Nem"});
  if (v.MFEL != 1) return false;
  std::error_code ec;
  if (fs::exists(xbase::resolve_file_name(UJKONYV / "divavo.dbf"), ec)) {
    v.MFEL = 2;
    kit.ALKERD(0, UJEV + std::string(" már van ilyen év! TÖRÖLVE LESZ! Folytatja:"_cp),
               {"Igen", "Nem"});
    if (v.MFEL != 1) return false;
  }

  // The answer given, the question leaves the row to the job's progress.
  NewYearProgress progress{kit};
  ui::show_progress(kit, "Új év kezdése:"_cp, 0, NewYearProgress::kSteps);
  s.data.areas.close_all();
  fs::create_directory(UJKONYV, ec);  // an existing one is worked in
  remove_index_files(UJKONYV);
  build_new_year(REKONYV, UJKONYV, closed + 1, progress);
  ui::end_progress(kit);

  screen.clear_all();
  kit.ALU("Indítsa újra!"_cp);
  kit.ALU("Törzsadatoknál a konstansok beállítása az új évre!"_cp);
  return true;
}

void reindex(Session& s) {
  ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  s.data.areas.close_all();
  screen.clear(v.MXS, 0, v.MXS, v.MXO);
  screen.write(v.MXS, 0, "Indítsa újra a programot!"_cp);
  s.kit.console().read_key();
}

}  // namespace dz::app
