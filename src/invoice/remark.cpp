#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "invoice/entry.h"
#include "ui/memo_editor.h"

namespace dz::invoice {

using data::szamla;

namespace {

// MEGJ: the remark in its box over the lines, in green (cyan when called
// with 1). Ctrl-W keeps the text typed, Esc the text as it was; Esc only
// ends the editor while it runs.
void MEGJ(Entry& e, int variant) {
  term::Screen& screen = e.s.kit.screen();
  const term::ScreenArea under = screen.save();
  const std::string colors = variant == 1 ? "n/bg,bg/n,n,n" : "n/g,g/n,n,n";
  const term::Attr box = term::ColorSet::parse(colors).standard();
  screen.box(14, 0, 21, 79, term::frame_single_fill(), box);
  screen.write(15, 5, "Számla megjegyzés       Mentés,kilépés: CTRL-W        Kilépés: Esc"_cp, box);
  ui::MemoEditOptions o;
  o.top = 16;
  o.left = 0;
  o.bottom = 21;
  o.right = 79;
  o.frame = "├─┤│┘─└│"_cp;
  o.colors = colors;
  term::Bindings& keys = e.s.kit.console().bindings();
  term::KeyAction esc = keys.remove(term::key::kEsc);
  data::RecordBuffer& b = e.s.buffer();
  if (std::optional<std::string> text = ui::memo_edit(e.s.kit.console(), b.text("XSZMEGJ"), o))
    b.set("XSZMEGJ", xbase::Value(std::move(*text)));
  if (esc) keys.set(term::key::kEsc, std::move(esc));
  screen.restore(under);
}

}  // namespace

void edit_remark(Entry& e) {
  const int n = line_count(e);
  if (n == 0 || e.CSAKNYOM) return;
  if (line_row(n) >= 18) draw_lines(e, n, line_row(n) - 5);
  data::RecordBuffer& b = e.s.buffer();
  if (b[szamla::FIZMOD] != "P") {
    e.KMSZ1 = e.s.company.CKMSZ1;
    e.KMSZ2 = e.s.company.CKMSZ2;
  }
  if (b.text("XSZMEGJ").empty() && !trim(e.KMSZ1).empty())
    b.set("XSZMEGJ", xbase::Value(e.KMSZ1 + "\r\n" + e.KMSZ2));
  e.s.kit.screen().clear(15, 0, 21, e.s.screen().MXO);
  MEGJ(e, 2);
}

}  // namespace dz::invoice
