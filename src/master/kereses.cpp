#include "master/kereses.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/access.h"
#include "data/record_ops.h"
#include "master/deletion_guard.h"
#include "master/joker.h"
#include "master/record_form.h"
#include "master/record_store.h"
#include "master/search_condition.h"
#include "ui/reade.h"

namespace dz::master {

namespace {

enum class Step { kNext, kPrevious, kModify, kDelete, kBack };

class Search {
 public:
  Search(session::Session& s, xbase::Table& table) : s_(s), table_(table) {}

  // One search: criteria, the first match, then the user's steps. False when
  // the user leaves the search function.
  bool run() {
    if (!offer_search()) return false;
    const std::optional<SearchCondition> condition = read_criteria();
    if (!condition) return false;
    say(s_, "Keresés ..."_cp);
    table_.go_top();
    if (!find_forward(table_, *condition)) {
      s_.kit.ALU("Nincs ilyen rekord!");
      table_.go_top();
      return true;
    }
    KEP(s_);
    data::BEOLV(s_.data);
    shown_ = 0;
    step_through(*condition);
    return true;
  }

 private:
  bool offer_search() {
    s_.screen().JAR2 = "Keresés"_cp;
    KEP(s_);
    clear_message_row(s_);
    s_.screen().MFEL = 1;
    s_.kit.ALKERD(0, "", {"Keresés"_cp, "Vissza a menühöz"_cp});
    return s_.screen().MFEL == 1;
  }

  std::optional<SearchCondition> read_criteria() {
    data::INI(s_.data);
    s_.menu.KERES = true;
    ui::Form form(s_.kit, "KERESES");
    GETP(s_, form);
    say(s_, "Keresendö adatok bevitele ..."_cp);
    const bool left = ui::READE(form);
    s_.menu.KERES = false;
    if (left) return std::nullopt;
    return SearchCondition(table_.structure(), s_.buffer());
  }

  bool find_backward(const SearchCondition& condition) {
    for (table_.skip(-1); !table_.bof(); table_.skip(-1))
      if (condition.matches(table_)) return true;
    return false;
  }

  void step_through(const SearchCondition& condition) {
    for (;;) {
      show();
      switch (ask_step()) {
        case Step::kNext:
          step(condition, true);
          break;
        case Step::kPrevious:
          step(condition, false);
          break;
        case Step::kModify:
          modify();
          break;
        case Step::kDelete:
          remove();
          return;
        case Step::kBack:
          return;
      }
    }
  }

  // The record on the form, through every check, unless it is shown already.
  void show() {
    if (table_.recno() == shown_) return;
    ui::Form form(s_.kit, "KERESES");
    GETP(s_, form);
    ui::display_pass(form);
    shown_ = table_.recno();
  }

  Step ask_step() {
    s_.screen().MFEL = 1;
    s_.kit.ALKERD(0, "", {"Következö"_cp, "Elözö"_cp, "Módositás"_cp, "Törlés"_cp, "Vissza"});
    switch (s_.screen().MFEL) {
      case 1:
        return Step::kNext;
      case 2:
        return Step::kPrevious;
      case 3:
        return Step::kModify;
      case 4:
        return Step::kDelete;
      default:
        return Step::kBack;
    }
  }

  void step(const SearchCondition& condition, bool forward) {
    const std::uint32_t from = table_.recno();
    say(s_, "Keresés ..."_cp);
    bool found;
    if (forward) {
      table_.skip();
      found = find_forward(table_, condition);
    } else {
      found = find_backward(condition);
    }
    if (!found) {
      s_.kit.ALU(forward ? "Nincs több ilyen következö rekord!"_cp
                         : "Nincs több ilyen elözö rekord!"_cp);
      table_.go_to(from);
      return;
    }
    KEP(s_);
    data::BEOLV(s_.data);
  }

  void modify() {
    s_.screen().JAR2 = "Módositás"_cp;
    INFO(s_);
    for (;;) {
      say(s_, " módosítás"_cp);
      ui::Form form(s_.kit, "KERESES");
      GETP(s_, form);
      if (ui::READE(form)) {
        // Nothing is written: the form shows the stored record again.
        data::BEOLV(s_.data);
        shown_ = 0;
        break;
      }
      if (!JOKER(s_)) continue;
      if (!trim(s_.buffer().text(key_variable(s_))).empty()) save();
      break;
    }
    s_.screen().JAR2 = "Keresés"_cp;
    INFO(s_);
  }

  void save() {
    if (!store_current_record(s_)) return;
    if (s_.menu.ALLOMANY == kConstants) s_.registry.forms.call("BIZSZERK", s_);
  }

  void remove() {
    if (const std::optional<std::string> why = why_not_deletable(s_)) {
      s_.kit.ALU(*why);
      return;
    }
    s_.screen().MFEL = 2;
    s_.kit.ALKERD(0, "Biztosan törölni akarja:"_cp, {"Igen", "Nem"});
    if (s_.screen().MFEL != 1) return;
    say(s_, "Türelem..."_cp);
    if (!data::RECLOCK(s_.data, 5)) {
      s_.kit.ALU(s_.fixed.MATAT);
      return;
    }
    table_.mark_deleted();
    table_.commit();
    table_.unlock();
    // A table shared with other workstations keeps the marked record until
    // the next start removes it; only an exclusive open can be packed.
    if (table_.access() == xbase::Access::kExclusive) table_.pack();
    table_.go_top();
  }

  session::Session& s_;
  xbase::Table& table_;
  std::uint32_t shown_ = 0;
};

}  // namespace

void KERESES(session::Session& s) {
  const ui::KitState& v = s.screen();
  s.kit.screen().clear(0, 0, v.MXS, v.MXO);
  xbase::Table* table = s.data.areas.select(s.menu.ALLOMANY);
  if (!table) return;
  table->go_top();
  if (table->eof()) {
    s.kit.ALU("Üres az állomány."_cp);
    return;
  }
  Search search(s, *table);
  while (search.run()) {
  }
}

}  // namespace dz::master
