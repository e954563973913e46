#include "core/cp852.h"
#include "core/text.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "master/felvitel.h"
#include "master/field_checks.h"
#include "master/record_form.h"

namespace dz::master {

namespace {

// The menu context of the table the form belongs to, given back when the
// look-up is done.
class KeptContext {
 public:
  explicit KeptContext(session::Session& s)
      : s_(s), alias_(s.menu.AKTALL), area_(s.data.areas.current()) {}
  ~KeptContext() {
    if (!alias_.empty()) s_.set_context(alias_);
    s_.data.areas.select(area_);
  }

 private:
  session::Session& s_;
  std::string alias_;
  int area_;
};

void show_name(session::Session& s, const xbase::Table& table, int row, int column) {
  term::Screen& screen = s.kit.screen();
  const term::Attr a = s.screen().SZINTABLA.set.standard();
  screen.write(row, column, data::trimmed_text(table, table.field(1).name), a);
  if (s.menu.AKTALL != "vevo") return;
  const std::string household = data::trimmed_text(table, data::vevo::HTART.name);
  if (!household.empty()) screen.write(row, column + 30, household, a);
}

// Offers to add the missing code; the form and the screen are as before
// afterwards, with the code back in its variable.
void offer_to_add(session::Session& s, std::string_view word, const std::string& variable,
                  const std::string& code) {
  s.screen().MFEL = 2;
  s.kit.ALKERD(0,
               std::string("Nincs ilyen "_cp) + std::string(word) +
                   std::string("! Új felvitel a törzsbe"_cp),
               {"Igen", "Nem"});
  if (s.screen().MFEL != 1) return;
  const term::ScreenArea screen = s.kit.screen().save();
  const std::string JAR2 = s.screen().JAR2;
  FELVITEL(s, code);
  s.kit.screen().restore(screen);
  s.screen().JAR2 = JAR2;
  s.buffer().set(variable, xbase::Value(code));
}

}  // namespace

bool VANE(session::Session& s, std::string_view alias, std::string_view variable, int row,
          int column) {
  if (alias != "vevo" && alias != "cikk") return true;
  KeptContext kept(s);
  s.set_context(alias);
  const std::string_view word = alias == "vevo" ? "főzető"_cp : "cikk";
  const std::string name = variable.empty() ? "X" + upper(s.menu.AKTIND) : std::string(variable);
  const std::string code = s.buffer().text(name);
  xbase::Table& table = data::current_table(s.data);
  const bool found = table.seek(code);
  if (found && column >= 0) show_name(s, table, row, column);
  if (found || s.menu.KERES) return true;
  if (trim(code).empty()) return refuse(s, kEmptyField);
  offer_to_add(s, word, name, code);
  return false;
}

}  // namespace dz::master
