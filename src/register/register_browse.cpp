#include "register/register_browse.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/access.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "register/job_form.h"
#include "register/job_state.h"
#include "session/year_tables.h"
#include "ui/browse_table.h"

namespace dz::reg {

using data::divavo;
namespace key = term::key;

namespace {

struct Column {
  std::string_view field;
  std::string_view heading;
};

const Column kColumns[] = {
    {"AVBIZSZAM", "Cefre;átvételi"_cp},
    {"AVDATUM", "átvétel;dátuma"_cp},
    {"SZARMIG", "Származási;igazolvány"_cp},
    {"SZARMDAT", "szárm.;dátuma"_cp},
    {"NY", "N;y"},
    {"SZAMSZAM", "Számla;szám"_cp},
    {"CEFREP1", "Cefre_1"},
    {"CEFL1", "Cefre; l_1"},
    {"FKEZD1", "Főzés_1;kezdete"_cp},
    {"FKORA1", "kezd_1;óra"_cp},
    {"FVEGD1", "főzés_1;vége"_cp},
    {"FVORA1", "vége_1;óra"_cp},
    {"UST1", "Üst_1"_cp},
    {"MERO1", "Mérő_1;száma"_cp},
    {"MKEZD1", "mérő_1;kezdő"_cp},
    {"MZARO1", "mérő_1;záró"_cp},
    {"FSZ1", "Főz_1;szeszfok"_cp},
    {"FLIT1", "főz_1;liter"_cp},
    {"FHLF1", "főz_1;hlf"_cp},
    {"SEMMI1", "Megsem-;misít_1"_cp},
    {"VASAR1", "Megvásá-;rolt_1"_cp},
    {"K_SZ1", "Kért; %_1"_cp},
    {"VIZ1", "+ viz_1"},
    {"L_SZ1", "Leolv.; %_1"},
    {"L_C1", "leolv.; C_1"},
    {"V_SZ1", "Valódi; %_1"_cp},
    {"KI_L1", "Kiadott;  l_1"},
    {"KI_HLF1", "kiadott; hlf_1"},
    {"VSZKOD", "Főzető"_cp},
    {"ERTK", "Ért.k;  hlf"_cp},
    {"KDVHLF", "Kedv.; hlf"},
    {"NRMHLF", "Ált.; hlf"_cp},
    {"SZESZADO", "Szesz-; adó"_cp},
    {"BFOZDIJ", "Főzési-; díj"_cp},
    {"SZARVDAT", "vissza;adás d"_cp},
    {"ESZARMI", " eredeti;származási"_cp},
    {"CEFREP2", "Cefre_2"},
    {"CEFL2", "Cefre; l_2"},
    {"MEGBIZOTT", "Megbízott"_cp},
    {"KIGHLF", "eddig;k.hlf"},
    {"NIGHLF", "eddig;á.hlf"_cp},
};

std::vector<ui::BrowseColumn> columns(const xbase::Table& table) {
  std::vector<ui::BrowseColumn> result;
  for (const Column& c : kColumns)
    result.push_back(ui::field_column(table, c.field, std::string(c.heading)));
  return result;
}

// The keys of the browse on the message row, the hot keys picked out.
void key_line(session::Session& s) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  const std::string_view line = "Enter/Kiválasztás   Módosítás   Új tétel    Esc-kilépés"_cp;
  const int start = (80 - static_cast<int>(line.size())) / 2;
  screen.clear(v.MXS, 0, v.MXS, v.MXO);
  screen.write(v.MXS, start, line, v.SZINTABLA.set.standard());
  const term::Attr hot = v.SZINM3.set.standard();
  const std::pair<std::size_t, std::size_t> hot_keys[] = {
      {0, 5}, {6, 1}, {20, 1}, {32, 1}, {44, 3}};
  for (const auto& [at, length] : hot_keys)
    screen.write(v.MXS, start + static_cast<int>(at), line.substr(at, length), hot);
}

class RegisterBrowse {
 public:
  explicit RegisterBrowse(session::Session& s)
      : s_(s), table_(data::table_in_area(s.data, divavo::kArea)) {}

  void run() {
    const ui::KitState& v = s_.screen();
    term::Console& console = s_.kit.console();
    term::Screen& screen = s_.kit.screen();
    const term::ColorSet colors = screen.colors();
    key_line(s_);
    // PgDn pages here: the forms' binding would finish nothing.
    const term::KeyAction pgdn = console.bindings().remove(key::kPgDn);
    screen.set_colors(v.SZINDBE2.set);
    table_.set_order(1);
    table_.go_bottom();

    ui::BrowseOptions o;
    o.top = 1;
    o.left = 1;
    o.bottom = v.MXS - 2;
    o.right = v.MXO - 1;
    o.heading_separator = "═"_cp;
    o.mouse = true;
    o.procedure = "FOZNBE";
    o.handler = [this](ui::BrowseEvent& e) { return FOZNFUNC(e); };
    ui::TableBrowseSource source(table_);
    ui::Browse browse(console, source, columns(table_), std::move(o));
    browse.run();

    if (pgdn) console.bindings().set(key::kPgDn, pgdn);
    screen.set_colors(colors);
    table_.go_top();
  }

 private:
  ui::BrowseAction FOZNFUNC(ui::BrowseEvent& e) {
    row_ = e.row;
    customer_line();
    ALLAPOT(s_, false);
    if (e.mode != ui::BrowseMode::kException) return ui::BrowseAction::kContinue;
    const bool has_receipt = !table_.eof() && !trim(data::field_text(table_, "AVBIZSZAM")).empty();
    if (e.key == key::kEsc) return ui::BrowseAction::kLeave;
    if (e.key == key::kEnter || is(e.key, "kK")) {
      if (has_receipt) return open(JobMode::kView);
    } else if (is(e.key, "mM")) {
      if (has_receipt && trim(data::field_text(table_, "NY")).empty())
        return open(JobMode::kModify);
    } else if (is(e.key, "uU") || is(e.key, "úÚ"_cp)) {
      s_.kit.screen().clear(s_.screen().MXS - 1, 0, s_.screen().MXS - 1, s_.screen().MXO);
      return open(JobMode::kNew);
    } else if (e.key == key::kCtrlT) {
      delete_last_job();
      return ui::BrowseAction::kRedraw;
    }
    return ui::BrowseAction::kContinue;
  }

  static bool is(term::Key k, std::string_view chars) {
    return key::is_char(k) && chars.find(key::to_char(k)) != std::string_view::npos;
  }

  ui::BrowseAction open(JobMode mode) {
    FOZNAPLO(s_, mode, mode == JobMode::kNew ? -1 : row_);
    s_.data.areas.select(divavo::kArea);
    key_line(s_);
    customer_line();
    ALLAPOT(s_, false);
    // The key that closed the form stays with the form.
    s_.kit.console().flush_keys();
    return ui::BrowseAction::kRedraw;
  }

  // The job's customer and mash kinds, under the browse.
  void customer_line() {
    const ui::KitState& v = s_.screen();
    term::Screen& screen = s_.kit.screen();
    const int row = v.MXS - 1;
    const term::Attr list = v.SZINLI.set.standard();
    screen.clear(row, 0, row, v.MXO, list);
    if (table_.eof()) return;
    const std::string code = data::field_text(table_, "VSZKOD");
    std::string line = code + " ";
    xbase::Table* customers = session::year_table(s_.data, "vevo");
    if (customers && customers->seek(code)) {
      line += data::trimmed_text(*customers, "VSZNEV") + " " +
              data::trimmed_text(*customers, "HELYSEG") + "  " +
              data::trimmed_text(*customers, "HTART");
    }
    line += "  " + data::field_text(table_, "CEFREP1") + "  " + data::field_text(table_, "CEFREP2");
    screen.write(row, 0, line, list);
  }

  // Only the last job, while nothing was distilled, certified or invoiced
  // for it: its receipt number is then handed out again.
  void delete_last_job() {
    if (table_.eof() || table_.recno() != table_.record_count()) return;
    const data::TypedTable<divavo> job(table_);
    const bool empty = job[divavo::CEFL1].is_zero() && s_.buffer()[divavo::CEFL1].is_zero() &&
                       trim(job[divavo::SZARMIG]).empty() && trim(job[divavo::SZAMSZAM]).empty();
    if (!empty) return;
    s_.screen().MFEL = 2;
    s_.kit.ALKERD(0, "Biztos, hogy törölni akarja:"_cp, {"Igen", "Nem"});
    if (s_.screen().MFEL != 1) return key_line(s_);
    s_.data.areas.select(divavo::kArea);
    if (!data::RECLOCK(s_.data, 5)) {
      s_.kit.ALU(s_.fixed.MATATSZ);
      return key_line(s_);
    }
    table_.mark_deleted();
    table_.unlock();
    if (table_.access() == xbase::Access::kExclusive) table_.pack();
    table_.go_bottom();
    key_line(s_);
  }

  session::Session& s_;
  xbase::Table& table_;
  int row_ = 0;
};

}  // namespace

void FOZNBE(session::Session& s) {
  s.set_context("divavo");
  RegisterBrowse(s).run();
}

}  // namespace dz::reg
