#include "core/cp852.h"
#include "data/tables.h"
#include "master/field_checks.h"
#include "master/table_forms.h"
#include "session/buffer_field.h"

namespace dz::master {

using data::cefre;

void mash_kind_labels(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  screen.write(4, 3, "Cefre/párlat:"_cp);
  screen.write(6, 3, "Vtsz/KN:");
  screen.write(6, 31, "kód:"_cp);
}

void mash_kind_fields(session::Session& s, ui::Form& form) {
  data::RecordBuffer& b = s.buffer();
  form.add(4, 17, session::buffer_var(b, cefre::CEFREP), std::string(14, 'A'),
           [&s] { return IDXJO(s, s.buffer()[cefre::CEFREP]); });
  form.add(6, 17, session::buffer_var(b, cefre::VTSZ));
  form.add(6, 36, session::buffer_var(b, cefre::CK));
}

}  // namespace dz::master
