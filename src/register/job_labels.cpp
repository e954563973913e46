#include "core/cp852.h"
#include "register/job_layout.h"

namespace dz::reg {

namespace {

constexpr char kHorizontal = "─"_cp[0];
constexpr char kVertical = "│"_cp[0];

enum class Style { kFrame, kDate, kPlain };

struct Label {
  Place place;
  std::string_view large_text;
  std::string_view text;  // the standard screen's; empty: the large one's
  Style style;
  bool large_only;
};

constexpr Label L(Place place, std::string_view large_text, std::string_view text = {},
                  Style style = Style::kPlain, bool large_only = false) {
  return Label{place, large_text, text, style, large_only};
}

const Label kLabels[] = {
    L({6, 0, 6, 0}, "Cefre átvét.:"_cp, "C.átvét.:"_cp, Style::kFrame),
    L({6, 45, 6, 36}, "Származási ig:"_cp, "Származási:"_cp),
    L({6, 75, 6, 63}, "e.:"),
    L({8, 0, 8, 0}, "Főzető:"_cp, {}, Style::kFrame),
    L({8, 70, 8, 58}, "Sz. dátum:"_cp, {}, Style::kDate),
    L({9, 0, 9, 0}, "  megbízott:"_cp, {}, Style::kFrame),
    L({9, 70, 9, 58}, "Számla száma:"_cp, {}, Style::kDate),
    L({10, 12, 10, 1}, "                    Főzés        Üst   Mérő"_cp),
    L({11, 1, 11, 1}, " Cefre          liter", " Cefre  / liter", Style::kFrame),
    L({11, 27, 11, 17}, "kezdet/befejezés    sz. kezd/zár       Párlat        Meg-    Meg-"_cp,
      "kezdet/befejezés    sz. kezd/zár      Párlat       Meg-   Meg-"_cp),
    L({12, 0, 12, 0}, "1"),
    L({14, 0, 14, 0}, "2"),
    L({12, 62, 12, 52}, "    %    l    hlf  semmis vásár"_cp, "  %   l   hlf  semmis vásár"_cp),
    L({17, 0, 16, 0}, "Megjegyzés:"_cp),
    L({19, 0, 17, 0}, "Kiadás"_cp),
    L({20, 0, 18, 0}, "kért%    víz   leo %  leo C   v. %  liter     hlf"_cp),
    L({21, 0, 19, 0}, "1"),
    L({22, 0, 20, 0}, "2"),
    L({23, 1, 21, 1}, "                           összes:"_cp),
    L({24, 0, 22, 0}, "                       eddig kiadott kedv.:"_cp,
      "Értékesít:      hlf    eddig kiadott kedv.:"_cp),
    L({26, 0, 0, 0}, "Ért. kíván hlf:"_cp, {}, Style::kPlain, true),
};

term::Attr attr_of(const session::Session& s, Style style) {
  switch (style) {
    case Style::kFrame:
      return s.screen().SZINKERET.set.standard();
    case Style::kDate:
      return term::parse_attr("n+/n");
    case Style::kPlain:
      break;
  }
  return s.screen().SZINK.set.standard();
}

// The panel of the released spirit and its tax, on the right.
void tax_panel(session::Session& s, bool large) {
  term::Screen& screen = s.kit.screen();
  const ui::KitState& v = s.screen();
  const term::Attr frame = v.SZINKERET.set.standard();
  const int top = large ? 19 : 17, left = large ? 64 : 54, text = left + 2;
  const int bottom = large ? 27 : 22;
  screen.hline(top, left, v.MXO, kHorizontal, frame);
  for (int row = top + 1; row <= bottom; ++row) screen.put(row, left, kVertical, frame);
  screen.write(top + 1, text, "Kiadott     hlf  Adó Ft"_cp, frame);
  screen.write(top + 2, text, "kedvezm.", frame);
  screen.write(top + 3, text, "általános"_cp, frame);
  screen.write(top + 4, left + 7, "Adó össz.: "_cp, frame);
  screen.write(large ? 25 : 22, left + 7, "Főzési díj:"_cp, frame);
  if (large) screen.write(27, left + 7, "Fizetendő:"_cp, frame);
}

}  // namespace

bool large_screen(const session::Session& s) {
  return s.screen().MXS > 24;
}

void job_labels(session::Session& s) {
  const bool large = large_screen(s);
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  screen.set_colors(v.SZING.set);
  screen.clear(5, 0, v.MXS - 1, v.MXO);
  const term::Attr line = v.SZINM1.set.standard();
  screen.hline(5, 0, v.MXO, kHorizontal, line);
  screen.hline(v.MXS - 1, 0, v.MXO, kHorizontal, line);
  for (const Label& label : kLabels) {
    if (label.large_only && !large) continue;
    const Place at = label.place.at(large);
    const std::string_view text = large || label.text.empty() ? label.large_text : label.text;
    screen.write(at.row, at.col, text, attr_of(s, label.style));
  }
  tax_panel(s, large);
}

}  // namespace dz::reg
