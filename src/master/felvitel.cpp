#include "master/felvitel.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/record_ops.h"
#include "master/joker.h"
#include "master/record_form.h"
#include "master/record_store.h"
#include "ui/reade.h"

namespace dz::master {

namespace {

// The add flag is the add's own for its lifetime; an add opened from inside
// another form gives the outer form its modes back.
class AddMode {
 public:
  explicit AddMode(session::MenuContext& menu)
      : menu_(menu), adding_(menu.FELVITEL), searching_(menu.KERES) {
    menu_.FELVITEL = true;
    menu_.KERES = false;
  }
  ~AddMode() {
    menu_.FELVITEL = adding_;
    menu_.KERES = searching_;
  }

 private:
  session::MenuContext& menu_;
  bool adding_, searching_;
};

// The choice before each form: go on adding (or correcting what is still in
// the buffer), or back.
bool wants_another(session::Session& s) {
  clear_message_row(s);
  const bool unsaved = !trim(s.buffer().text(key_variable(s))).empty();
  s.screen().MFEL = 1;
  s.kit.ALKERD(0, "", {unsaved ? "Módositás"_cp : "Felvitel", "Vissza a menühöz"_cp});
  return s.screen().MFEL == 1;
}

// One form; false when the user left it through Esc.
bool type_record(session::Session& s, const std::optional<std::string>& key) {
  say(s, "Adat bevitele ...");
  ui::Form form(s.kit, "FELVITEL");
  if (key) {
    s.buffer().set(key_variable(s), xbase::Value(*key));
    GETP(s, form);
    form.read();
    return true;
  }
  GETP(s, form);
  return !ui::READE(form);
}

}  // namespace

void FELVITEL(session::Session& s, std::optional<std::string> key) {
  xbase::Table* table = s.data.areas.select(s.menu.ALLOMANY);
  if (!table) return;
  table->go_bottom();
  s.screen().JAR2 = "Felvitel";
  AddMode mode(s.menu);
  data::INI(s.data);
  KEP(s);
  for (;;) {
    if (!key && !wants_another(s)) return;
    if (!type_record(s, key)) return;
    key.reset();
    if (JOKER(s)) {
      if (!trim(s.buffer().text(key_variable(s))).empty()) store_new_record(s);
      KEP(s);
      data::INI(s.data);
    }
    s.kit.console().flush_keys();
  }
}

}  // namespace dz::master
