#include "data/tables.h"
#include "master/field_checks.h"
#include "register/document_numbers.h"
#include "register/job_checks.h"
#include "register/job_figures.h"
#include "register/job_layout.h"
#include "session/buffer_field.h"

namespace dz::reg {

using data::divavo;
using xbase::FieldType;

namespace {

using Check = std::function<bool()>;

// Adds the fields at their places on the screen in use.
class FieldAdder {
 public:
  FieldAdder(session::Session& s, ui::Form& form) : s_(s), form_(form), large_(large_screen(s)) {}

  template <FieldType Type>
  void add(Place place, const data::Field<divavo, Type>& field, std::string picture = {},
           Check valid = {}, Check when = {}) {
    const Place at = place.at(large_);
    form_.add(at.row, at.col, session::buffer_var(s_.buffer(), field), std::move(picture),
              std::move(valid), std::move(when));
  }

  // A check that fills other fields than its own: they show what it put in
  // at once, not only when the cursor reaches them.
  Check showing(Check check) {
    return [check = std::move(check), &form = form_] {
      const bool ok = check();
      form.display();
      return ok;
    };
  }

 private:
  session::Session& s_;
  ui::Form& form_;
  bool large_;
};

// The figures a field works out always let the value stand.
template <typename Figure, typename... Args>
bool figure(Figure work_out, session::Session& s, Args... args) {
  work_out(s, args...);
  return true;
}

// A closing meter reading that passes gives the run's litres from the meter.
bool closing_reading(session::Session& s, int line) {
  return closing_reading_check(s, line) && figure(FLSZAM, s, line);
}

std::string letters(int n) {
  return std::string(static_cast<std::size_t>(n), 'A');
}

void head_fields(session::Session& s, FieldAdder& f) {
  const session::YearConstants& y = s.year;
  f.add({6, 14, 6, 10}, divavo::AVBIZSZAM, y.PAVB, [&s] { return AVBIZELL(s); });
  f.add({6, 28, 6, 24}, divavo::AVDATUM, {}, [&s] { return receipt_date_check(s); });
  f.add({6, 60, 6, 48}, divavo::SZARMIG, y.PSZI, [&s] { return SZARMIGELL(s); });
  f.add({6, 79, 6, 67}, divavo::ESZARMI, y.PSZI);
  f.add({8, 81, 8, 69}, divavo::SZARMDAT, {}, [&s] { return release_date_check(s); });
  f.add({9, 85, 9, 73}, divavo::SZAMSZAM, "@K! X99999");
  // The look-up lets any code through while the job is only shown, but
  // shows the customer's name beside it then too.
  f.add({8, 8, 8, 8}, divavo::VSZKOD, "9999", [&s] {
    return master::VANE(s, "vevo", divavo::VSZKOD.variable, 8, 13) && figure(household_so_far, s);
  });
  f.add({9, 14, 9, 14}, divavo::MEGBIZOTT, "@S27");
}

void mash_fields(session::Session& s, FieldAdder& f) {
  const Check second = [&s] { return has_second_line(s); };
  f.add({12, 2, 12, 2}, divavo::CEFREP1, letters(14),
        [&s] { return s.menu.KERES || master::TORZSJO(s, "cefre", divavo::CEFREP1.variable); });
  f.add({12, 18, 13, 12}, divavo::CEFL1, "9999");
  f.add({14, 2, 14, 2}, divavo::CEFREP2, letters(14), [&s] {
    return !has_second_line(s) || master::TORZSJO(s, "cefre", divavo::CEFREP2.variable);
  });
  f.add({14, 18, 15, 12}, divavo::CEFL2, s.pictures.PZ4, {}, second);
}

void first_run(session::Session& s, FieldAdder& f) {
  f.add({12, 27, 12, 17}, divavo::FKEZD1, {}, [&s] { return start_date_check(s); });
  f.add({12, 38, 12, 28}, divavo::FKORA1, "@R 99:99");
  f.add({12, 45, 12, 35}, divavo::UST1);
  f.add({12, 47, 12, 37}, divavo::MERO1);
  f.add({12, 53, 12, 43}, divavo::MKEZD1, "999999");
  f.add({13, 27, 13, 17}, divavo::FVEGD1);
  f.add({13, 38, 13, 28}, divavo::FVORA1, "@R 99:99");
  f.add({13, 53, 13, 43}, divavo::MZARO1, "999999",
        f.showing([&s] { return closing_reading(s, 1); }));
  f.add({13, 63, 13, 51}, divavo::FSZ1, "@E 99.9");
  f.add({13, 69, 13, 56}, divavo::FLIT1, "999", [&s] { return figure(SZHLF, s, 1); });
  f.add({13, 74, 13, 60}, divavo::FHLF1, "@E 999.9");
  f.add({13, 81, 13, 67}, divavo::SEMMI1, "@E 999.9");
  f.add({13, 88, 13, 74}, divavo::VASAR1, "@E 999.9");
}

void second_run(session::Session& s, FieldAdder& f) {
  const Check second = [&s] { return has_second_line(s); };
  const std::string& PZ6 = s.pictures.PZ6;
  f.add({14, 27, 14, 17}, divavo::FKEZD2, {}, {}, second);
  f.add({14, 38, 14, 28}, divavo::FKORA2, "@R 99:99", {}, second);
  f.add({14, 45, 14, 35}, divavo::UST2, {}, {}, second);
  f.add({14, 47, 14, 37}, divavo::MERO2, {}, {}, second);
  f.add({14, 53, 14, 43}, divavo::MKEZD2, PZ6, {}, second);
  f.add({15, 27, 15, 17}, divavo::FVEGD2, {}, {}, second);
  f.add({15, 38, 15, 28}, divavo::FVORA2, "@R 99:99", {}, second);
  f.add({15, 53, 15, 43}, divavo::MZARO2, PZ6, f.showing([&s] { return closing_reading(s, 2); }),
        second);
  f.add({15, 63, 15, 51}, divavo::FSZ2, "@EZ 99.9", {}, second);
  f.add(
      {15, 69, 15, 56}, divavo::FLIT2, "@Z 999", [&s] { return figure(SZHLF, s, 2); }, second);
  f.add({15, 74, 15, 60}, divavo::FHLF2, "@EZ 999.9", {}, second);
  f.add({15, 81, 15, 67}, divavo::SEMMI2, "@EZ 999.9", {}, second);
  f.add({15, 88, 15, 74}, divavo::VASAR2, "@EZ 999.9", {}, second);
}

void release_fields(session::Session& s, FieldAdder& f) {
  const Check second = [&s] { return has_second_line(s); };
  f.add({21, 2, 19, 2}, divavo::K_SZ1, "@E 99.9");
  f.add({21, 8, 19, 8}, divavo::VIZ1, "@E 99.99");
  f.add({21, 16, 19, 16}, divavo::L_SZ1, "@E 99.9");
  f.add({21, 23, 19, 23}, divavo::L_C1, "@E 99.9");
  f.add({21, 30, 19, 30}, divavo::V_SZ1, "@E 99.9");
  f.add({21, 36, 19, 36}, divavo::KI_L1, "@E 999.9", [&s] { return figure(SZKI1, s); });
  f.add({22, 2, 20, 2}, divavo::K_SZ2, "@EZ 99.9", {}, second);
  f.add({22, 8, 20, 8}, divavo::VIZ2, "@EZ 99.99", {}, second);
  f.add({22, 16, 20, 16}, divavo::L_SZ2, "@EZ 99.9", {}, second);
  f.add({22, 23, 20, 23}, divavo::L_C2, "@EZ 99.9", {}, second);
  f.add({22, 30, 20, 30}, divavo::V_SZ2, "@EZ 99.9", {}, second);
  f.add(
      {22, 36, 20, 36}, divavo::KI_L2, "@EZ 999.9", [&s] { return figure(SZKI2, s); }, second);
}

}  // namespace

void job_fields(session::Session& s, ui::Form& form) {
  FieldAdder f(s, form);
  head_fields(s, f);
  mash_fields(s, f);
  first_run(s, f);
  second_run(s, f);
  f.add({17, 12, 16, 12}, divavo::TNMEGJ);
  release_fields(s, f);
  f.add({26, 16, 22, 11}, divavo::ERTK, "@E 99.9", [&s] { return figure(SZIGO, s); });
}

}  // namespace dz::reg
