#include "app/help.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "app/exit.h"
#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/hungord.h"
#include "data/indexes.h"
#include "data/record_ops.h"
#include "session/session_error.h"
#include "session/year_tables.h"
#include "ui/browse.h"
#include "ui/browse_table.h"
#include "ui/form.h"
#include "ui/pick_list.h"
#include "ui/popup_calendar.h"
#include "xbase/table.h"

namespace dz::app {

namespace fs = std::filesystem;
namespace key = term::key;
using session::CallLevel;
using session::ProgramEnd;
using term::Key;
using xbase::Table;

namespace {

// A change to the field with the cursor. It is made once the help has put
// the screen back, so that the field shows it.
using FieldUpdate = std::function<void()>;

term::KeyAction help_action(Session& s) {
  return [&s](const term::KeyContext& context) { HELP(s, context); };
}

// The input field that has the cursor, when a form is being read.
struct Active {
  ui::Form* form = nullptr;
  ui::FormField* field = nullptr;
  std::optional<Value> typed;  // the content as typed so far

  static Active find() {
    Active a;
    ui::Form* form = ui::Form::current();
    if (form == nullptr || form->active() == nullptr) return a;
    a.form = form;
    a.field = form->active();
    a.typed = form->active_value();
    return a;
  }
  std::string text() const {
    if (typed && std::holds_alternative<std::string>(*typed)) return std::get<std::string>(*typed);
    return {};
  }
  // LEN() of the variable.
  std::size_t length() const {
    if (field != nullptr && field->var) {
      const Value v = field->var->get();
      if (const auto* t = std::get_if<std::string>(&v)) return t->size();
    }
    return text().size();
  }
  void set(const Value& value) const {
    if (form != nullptr) form->set_active_value(value);
  }
};

// "fizmod,vfm,ksh," holds "vfm"; the names are compared whole.
bool in_list(std::string_view list, std::string_view name) {
  if (name.empty()) return false;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

std::string cp852_path(const fs::path& p) {
  return utf8_to_cp852(path_utf8(p), true);
}

// A root look-up table that cannot be opened leaves the program no way on.
[[noreturn]] void end_for_table(Session& s, const fs::path& file) {
  s.kit.ALU(s.fixed.MATAT + cp852_path(file));
  end_keeping_marker(s);
  throw ProgramEnd{1};
}

// The common frame: what the help changes is put back whatever the branch.
class Frame {
 public:
  explicit Frame(Session& s)
      : s_(s), screen_(s.kit.screen()), bindings_(s.kit.console().bindings()) {
    esc_ = bindings_.remove(key::kEsc);
    bindings_.remove(key::kF1);
    pgdn_ = bindings_.remove(key::kPgDn);
    row_ = screen_.cursor_row();
    col_ = screen_.cursor_col();
    shape_ = screen_.set_cursor_shape(term::CursorShape::kHidden);
    saved_ = screen_.save();
    colors_ = screen_.colors();
    screen_.set_colors(s.kit.state().SZINHELP.set);
  }
  ~Frame() {
    screen_.set_colors(colors_);
    screen_.restore(saved_);
    bindings_.set(key::kF1, help_action(s_));
    // Esc goes back to whoever had it: the leave-form question while a
    // guarded read runs, a menu's own action in a menu.
    if (esc_) bindings_.set(key::kEsc, std::move(esc_));
    screen_.set_cursor(row_, col_);
    screen_.set_cursor_shape(shape_);
    if (pgdn_) bindings_.set(key::kPgDn, std::move(pgdn_));
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  int cursor_row() const { return row_; }

 private:
  Session& s_;
  term::Screen& screen_;
  term::Bindings& bindings_;
  term::KeyAction esc_, pgdn_;
  int row_ = 0, col_ = 0;
  term::CursorShape shape_;
  term::ScreenArea saved_;
  term::ColorSet colors_;
};

// --- 1. pick list of a value list ----------------------------------------------

const std::vector<std::string>* value_list(const session::ValueLists& lists, std::string_view m) {
  if (m == "FIZMOD" || m == "VFM") return &lists.KFIZMOD;
  if (m == "TIPUS") return &lists.KTIPUS;
  if (m == "KSH") return &lists.KKSH;
  if (m == "KZV") return &lists.KKZV;
  if (m == "ELLG") return &lists.KELLG;
  return nullptr;
}

void pick_from_list(Session& s, std::string_view m, const Active& a) {
  std::vector<ui::PickEntry> entries;
  std::vector<std::string> codes;  // the entries as the field takes them
  int extra = 0;
  if (m == "AFAKULCS") {
    // The case code shows beside each key; keys not usable on sales stay
    // greyed and cannot be chosen.
    for (const session::VatKey& k : s.lists.vat_keys) {
      entries.push_back({k.KAFAKULCS + "  " + k.KVCASE, k.KHVK});
      codes.push_back(k.KAFAKULCS);
    }
    extra = 7;
  } else if (const std::vector<std::string>* list = value_list(s.lists, m)) {
    for (const std::string& e : *list) {
      entries.push_back({e, true});
      codes.push_back(e);
    }
  }
  if (entries.empty()) return;

  const ui::KitState& v = s.kit.state();
  const int n = static_cast<int>(entries.size());
  const int width = static_cast<int>(codes.front().size()) + extra;
  const int height = std::max(1, std::min(n, v.MXS - 4));
  term::Screen& screen = s.kit.screen();
  screen.box(2, 2, 3 + height, 3 + width, term::frame_single_fill());

  ui::PickListOptions o;
  o.top = 3;
  o.left = 3;
  o.bottom = 2 + height;
  o.right = 2 + width;
  o.mouse = true;
  const std::string typed(trim(a.text()));
  for (int i = 0; i < n; ++i) {
    if (xbase_equals(codes[i], typed)) {
      o.start = i + 1;
      break;
    }
  }
  if (a.field != nullptr && a.field->var) o.variable = a.field->var->name();
  const int chosen = ui::pick_list(s.kit.console(), entries, o);
  if (chosen <= 0) return;

  // The field takes the code through the keyboard, as if typed.
  const std::size_t len = a.length();
  term::Console& con = s.kit.console();
  con.push_key(key::kHome);
  for (std::size_t i = 0; i < len; ++i) con.push_key(key::kDel);
  con.push_text(trim(std::string_view(codes[chosen - 1]).substr(0, len)));
}

// --- 2. look-up browse -------------------------------------------------------------

// The fields whose code is looked up in another table, and that table; the
// invoice number only from the register. Any other field of DBEDITES is
// looked up in the current table. The catalogue says where each table is
// found.
struct LookUpTable {
  std::string_view field;
  std::string_view table;
  std::string_view only_from = {};
};
constexpr LookUpTable kLookUpTables[] = {
    {"CIKKSZAM", "cikk"}, {"VSZKOD", "vevo"},
    {"CEFREP", "cefre"},  {"SZAMSZAM", "szamla", "divavo"},
    {"IRSZAM", "irszam"}, {"KOZTERJ", "kozterj"},
    {"MERO", "mero"},
};

// The table field `m` is looked up in; empty for the current table.
std::string_view lookup_table_of(const Session& s, std::string_view m) {
  if (m == "HSBSZAM") m = "SZAMSZAM";
  for (const LookUpTable& l : kLookUpTables) {
    if (l.field != m) continue;
    const bool from_anywhere =
        l.only_from.empty() || s.data.areas.current() == session::work_area(l.only_from);
    return from_anywhere ? l.table : std::string_view();
  }
  return {};
}

// Opens a root look-up table shared in a free area with its indexes built
// in the year directory; returns the area.
int open_root_table(Session& s, std::string_view name) {
  const data::TableSpec& def = data::table_spec(name);
  const fs::path file = s.data.dirs.table_file(def);
  xbase::WorkAreas& areas = s.data.areas;
  const int free = areas.free_area();
  if (free == 0) end_for_table(s, file);
  areas.select(free);
  if (!data::NETUSE(s.data, file, def.name, true, 5)) end_for_table(s, file);
  Table& table = *areas.current_table();
  for (const data::IndexSpec& index : def.indexes)
    data::build_lookup_index(table, index, s.data.dirs.year);
  table.set_order(1);
  return areas.current();
}

// The meter numbers of the tax-payment table, each once, in the temporary
// table `mero`; returns its area (0 when the tax-payment table is not open).
int open_meter_table(Session& s) {
  xbase::WorkAreas& areas = s.data.areas;
  Table* payments = areas.table(areas.area_of("adoelsz"));
  if (payments == nullptr) return 0;
  const data::TableSpec& payments_spec = data::table_spec("adoelsz");
  const data::TableSpec& meters_spec = data::table_spec("mero");
  const auto amer = std::find_if(payments_spec.indexes.begin(), payments_spec.indexes.end(),
                                 [](const data::IndexSpec& i) { return i.file == "amer"; });
  if (amer == payments_spec.indexes.end()) return 0;
  const std::uint32_t at = payments->recno();
  const fs::path file = s.data.dirs.table_file(meters_spec);

  data::build_lookup_index(*payments, *amer, s.data.dirs.year);
  Table::create(file, meters_spec.structure);
  auto opened = Table::open(file, xbase::Access::kExclusive);
  if (opened.table) {
    Table& meters = *opened.table;
    for (payments->go_top(); !payments->eof(); payments->skip()) {
      meters.append_blank();
      meters.put("MERO", payments->get("MERO"));
    }
    meters.commit();
  }
  // Back to the payments' own order; amer is only for this look-up.
  data::open_indexes(*payments, payments_spec);
  payments->go_to(at);
  if (!opened.table) return 0;

  const int area = areas.use(0, std::move(opened.table), meters_spec.name);
  data::build_lookup_index(*areas.table(area), meters_spec.indexes.front(), s.data.dirs.year);
  return area;
}

// The area of a look-up table, and whether the look-up opened it for itself:
// a year table is open in its work area, a root table is opened for the
// look-up, the meter numbers are gathered into a table of their own.
struct OpenLookUp {
  int area = 0;
  bool opened = false;
};

OpenLookUp open_lookup_table(Session& s, std::string_view table) {
  const data::TableSpec& def = data::table_spec(table);
  if (def.work_area != 0) return {def.work_area, false};
  if (def.home == data::Home::kRoot) return {open_root_table(s, table), true};
  const int meters = open_meter_table(s);
  return {meters, meters != 0};
}

bool jump_letter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return "áéíóöúüĆÉÖÜ"_cp.find(c) != std::string_view::npos;
}

FieldUpdate look_up(Session& s, std::string_view m, const Active& a, int cursor_row) {
  xbase::WorkAreas& areas = s.data.areas;
  const int previous_area = areas.current();
  Table* previous_table = areas.current_table();
  const std::uint32_t previous_record = previous_table ? previous_table->recno() : 0;

  const std::string_view lookup = lookup_table_of(s, m);
  const auto [area, opened] =
      lookup.empty() ? OpenLookUp{previous_area, false} : open_lookup_table(s, lookup);
  Table* table = area != 0 ? areas.select(area) : nullptr;
  if (table == nullptr) {
    areas.select(previous_area);
    return {};
  }
  Table& t = *table;
  const std::string alias = areas.alias(area);
  const bool customers = alias == "VEVO", post_codes = alias == "IRSZAM",
             street_kinds = alias == "KOZTERJ";

  const std::uint32_t remembered = t.recno();
  if (t.index_count() > 0) t.set_order(1);
  const std::string typed(trim(a.text()));
  if (!typed.empty() && t.order() > 0) {
    t.seek(street_kinds ? data::HUNGORD(typed) : typed, true);
    if (t.eof()) t.go_bottom();
  } else {
    t.go_top();
  }

  // A framed box at the right edge, as wide as the first two fields need.
  // It stays inside the form's own frame (columns 0 and MXO, row MXS - 1),
  // so the form still reads as one whole around it.
  const ui::KitState& v = s.kit.state();
  const xbase::Structure& fields = t.structure();
  int width = fields.front().width + 4;
  if (fields.size() > 1)
    width += (fields[1].type == xbase::FieldType::kDate ? 10 : fields[1].width) + 2;
  if (lookup == "szamla") width += 40;
  ui::BrowseOptions o;
  o.frame = std::string(term::frame_single_fill());
  o.right = v.MXO - 1;
  o.left = std::max(1, o.right - width - 5);
  o.top = std::min(cursor_row + 1, 5);
  const long rows = static_cast<long>(t.record_count()) + 2;  // headings, rule, records
  o.bottom = static_cast<int>(std::min<long>(o.top + rows + 1, v.MXS - 2));
  o.bottom = std::max(o.bottom, o.top + 4);
  o.mouse = true;

  bool chosen = false;
  o.handler = [&](ui::BrowseEvent& e) {
    if (e.mode != ui::BrowseMode::kException) return ui::BrowseAction::kContinue;
    const Key k = e.key;
    if (k == key::kEsc) return ui::BrowseAction::kLeave;
    if (k == key::kEnter) {
      chosen = !t.eof();
      return ui::BrowseAction::kLeave;
    }
    if (k == key::kF12 && (customers || post_codes) && t.index_count() >= 2) {
      t.set_order(2);
      t.go_top();
      return ui::BrowseAction::kRedraw;
    }
    if (key::is_char(k) && t.order() > 0) {
      const char c = key::to_char(k);
      const bool letter = jump_letter(c);
      if (!letter && !(c >= '0' && c <= '9')) return ui::BrowseAction::kContinue;
      // Name orders are kept by their collation key: a letter is looked
      // for the same way.
      const bool collated =
          letter && (street_kinds || ((customers || post_codes) && t.order() == 2));
      const std::string one(1, c);
      const std::uint32_t here = t.recno();
      if (!t.seek(collated ? data::HUNGORD(one) : upper(one))) t.go_to(here);
    }
    return ui::BrowseAction::kContinue;
  };
  ui::TableBrowseSource browse_source(t);
  ui::browse(s.kit.console(), browse_source, ui::field_columns(t), std::move(o));

  FieldUpdate update;
  if (chosen) {
    data::BEOLV(s.data);
    Value value = t.get(0);
    if (post_codes && std::holds_alternative<std::string>(value)) {
      const xbase::Structure& vevo = data::table_spec("vevo").structure;
      const auto code_field = std::find_if(
          vevo.begin(), vevo.end(), [](const xbase::FieldDef& f) { return f.name == "IRSZAM"; });
      value = pad_right(trim(std::get<std::string>(value)), code_field->width);
      auto text = [&t](std::string_view field) {
        const int i = t.field_index(field);
        return i < 0 ? std::string() : std::string(trim(t.raw(i)));
      };
      s.data.buffer.set("XHELYSEG", pad_right(text("HELYSEG") + " " + text("TELEPR"), 24));
    } else if (auto* text = std::get_if<std::string>(&value)) {
      if (a.length() > 0) *text = pad_right(*text, a.length());
    }
    update = [a, value] {
      if (a.form == nullptr) return;
      a.form->display();  // the other fields show what the record brought
      a.set(value);
    };
  }

  t.set_order(t.index_count() > 0 ? 1 : 0);
  t.go_to(remembered);
  if (opened) areas.close(area);
  areas.select(previous_area);
  if (previous_table != nullptr && areas.current_table() == previous_table)
    previous_table->go_to(previous_record);
  return update;
}

// --- 3. gross-to-net price ----------------------------------------------------------

// The VAT code of the item being worked on: the one typed on the item form,
// else that of the item table's current record (the line's item on an invoice).
std::string item_vat_code(const Session& s) {
  const xbase::WorkAreas& areas = s.data.areas;
  const int items = areas.area_of("cikk");
  if (areas.current() == items && s.data.buffer.has("XAFAKULCS")) {
    const Value& v = s.data.buffer.get("XAFAKULCS");
    if (const auto* text = std::get_if<std::string>(&v)) return *text;
  }
  const Table* t = areas.table(items);
  if (t == nullptr || t->eof()) return {};
  const int i = t->field_index("AFAKULCS");
  return i < 0 ? std::string() : std::string(t->raw(i));
}

bool converts_from_gross(const Session& s, std::string_view variable, const std::string& code) {
  if (variable != "XAR" && variable != "XEAR") return false;
  if (trim(code).empty()) return false;
  return s.lists.NAFASZ.find(code + ",") != std::string::npos;
}

FieldUpdate gross_to_net(Session& s, const std::string& code, const Active& a, int cursor_row) {
  const ui::KitState& v = s.kit.state();
  term::Screen& screen = s.kit.screen();
  const int r = std::min(cursor_row + 1, 14);
  screen.box(r + 1, 64, r + 4, v.MXO, term::frame_single_fill());
  screen.write(r + 1, 71, " ÁFA "_cp);
  const std::vector<ui::PickEntry> entries = {{std::string("össz- 0   %"_cp), true},
                                              {std::string("össz-"_cp) + code + "   %", true}};
  ui::PickListOptions o;
  o.top = r + 2;
  o.left = 66;
  o.bottom = r + 3;  // two entries; the frame's last line stays
  o.right = 77;
  o.mouse = true;
  if (ui::pick_list(s.kit.console(), entries, o) != 2) return {};
  if (!a.typed) return {};
  const auto* gross = std::get_if<Decimal>(&*a.typed);
  if (gross == nullptr) return {};
  int rate = 0;
  for (char c : trim(code)) {
    if (c < '0' || c > '9') break;
    rate = rate * 10 + (c - '0');
  }
  const Decimal net = (*gross / (Decimal(1) + Decimal(rate) / Decimal(100))).round(2);
  return [a, net] { a.set(Value(net)); };
}

// --- 4. certificate number ------------------------------------------------------------

FieldUpdate propose_certificate(Session& s, const Active& a) {
  s.registry.help.call("KOVET", s);
  if (a.field == nullptr || !a.field->var) return {};
  const Value now = a.field->var->get();
  if (a.typed && *a.typed == now) return {};
  return [a, now] { a.set(now); };
}

// --- 5. menu hint -----------------------------------------------------------------------

void menu_hint(Session& s, bool main_bar) {
  const ui::KitState& v = s.kit.state();
  term::Screen& screen = s.kit.screen();
  screen.clear(22, 0, v.MXS, v.MXO);
  screen.box(22, 0, v.MXS, v.MXO, term::frame_single());
  std::string text("Választás ↑ vagy ↓ majd ENTER , vagy a "_cp);
  text += main_bar ? "kezdöbetü"_cp : "menüpont száma"_cp;
  screen.write(v.MXS - 1, 12, text);
  term::Console& con = s.kit.console();
  con.read_key();
  con.flush_keys();
}

// --- 6. editing keys --------------------------------------------------------------------

void editing_keys(Session& s) {
  term::Screen& screen = s.kit.screen();
  screen.clear(1, 2, 22, 77);
  screen.box(1, 2, 22, 77, term::frame_double());
  screen.write(2, 8, "     Adatfelvitelnél és kereséskor használható billentyük"_cp);
  screen.hline(3, 3, 76, "─"_cp[0], screen.standard());
  static constexpr std::pair<int, std::string_view> kLines[] = {
      {10, "Home         A kurzor a mezö elejére áll"_cp},
      {11, "End          A kurzor a mezö végére áll "_cp},
      {12, "↑            A kurzor az elözö mezöre áll"_cp},
      {13, "↓            A kurzor a következö mezöre áll"_cp},
      {14, "PgDn         Befejezi a képernyö mezöinek beolvasását"_cp},
      {16, "Ctrl/Y       Törlés a kurzortól a mezö végéig"_cp},
      {17, "Ctrl/U       Visszaadja a mezö eredeti tartalmát"_cp},
      {19, "Ins          Inzert mód be. Ismételt megnyomása felülirás mód"_cp},
      {20, "Esc          Visszalépés menühöz"_cp},
  };
  for (const auto& [row, text] : kLines) screen.write(row, 8, text);
  term::Console& con = s.kit.console();
  con.read_key();
  con.flush_keys();
}

}  // namespace

std::string help_base_name(std::string_view variable) {
  std::string m = upper(trim(variable));
  if (!m.empty() && m.front() == 'X') m.erase(0, 1);
  if (!m.empty() && m.back() >= '0' && m.back() <= '9') m.pop_back();
  return m;
}

void bind_help(Session& session) {
  session.kit.console().bindings().set(key::kF1, help_action(session));
  ui::set_calendar_today([&session] { return session.KDATE(); });
}

void HELP(Session& s, const term::KeyContext& context) {
  CallLevel level("HELP");
  const std::string variable = upper(trim(context.variable));
  const std::string m = help_base_name(variable);
  const bool buffer_variable = !variable.empty() && variable.front() == 'X';
  const Active active = Active::find();

  const std::string code = item_vat_code(s);

  FieldUpdate update;
  {
    Frame frame(s);
    if (buffer_variable && in_list(s.lists.TOMBOS, lower(m))) {
      pick_from_list(s, m, active);
    } else if (buffer_variable && in_list(s.lists.DBEDITES, lower(m))) {
      update = look_up(s, m, active, frame.cursor_row());
    } else if (converts_from_gross(s, variable, code)) {
      update = gross_to_net(s, code, active, frame.cursor_row());
    } else if (m == "SZARMIG") {
      update = propose_certificate(s, active);
    } else if (variable == "MENU0" || variable == "MENU1" || variable == "MENU2") {
      menu_hint(s, variable == "MENU0");
    } else {
      editing_keys(s);
    }
  }
  if (update) update();
}

}  // namespace dz::app
