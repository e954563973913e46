/*
 * Runs a form read with Esc bound to KIKI. KIKI asks whether to leave the form and, on yes, sets
 * ESC to "I" and replays an Esc with no binding, so the read ends. READE saves the three form
 * flags it changes and the earlier Esc action. A local guard puts both back however the read ends,
 * so a read nested inside another hands the outer one its own Esc handling again.
 */
#include "ui/reade.h"

#include <utility>

#include "core/cp852.h"
#include "term/screen.h"
#include "ui/menu.h"

namespace dz::ui {

namespace key = term::key;

bool READE(Form& form) {
  Kit& kit = form.kit();
  FormFlags& flags = form_flags();
  term::Bindings& bindings = kit.console().bindings();

  // A guarded read started from inside another one (a check that opens the
  // add form) hands the outer read its Esc back when it ends.
  const FormFlags before = flags;
  flags.KIKIBE = true;
  flags.ESCBE = true;
  flags.escape = true;
  term::KeyAction outer_esc =
      bindings.set(key::kEsc, [&kit](const term::KeyContext& c) { KIKI(kit, c); });

  // The destructor also runs when form.read() throws. Only escape, KIKIBE and ESCBE are put back,
  // so the ESC that KIKI wrote survives for the test on the return line.
  struct Restore {
    const FormFlags& before;
    term::Bindings& bindings;
    term::KeyAction& outer_esc;
    ~Restore() {
      FormFlags& flags = form_flags();
      flags.escape = before.escape;
      flags.KIKIBE = before.KIKIBE;
      flags.ESCBE = before.ESCBE;
      if (outer_esc)
        bindings.set(key::kEsc, std::move(outer_esc));
      else
        bindings.remove(key::kEsc);
    }
  } restore{before, bindings, outer_esc};

  const ReadResult result = form.read();
  return result.escaped && (flags.ESC == "I" || flags.ESC == "i");
}

void KIKI(Kit& kit, const term::KeyContext& context) {
  term::Console& console = kit.console();
  const std::string_view proc = context.procedure;
  if (proc == kProcMemoEdit) {
    console.push_key(key::kCtrlW);
    return;
  }
  if (proc == kProcHelp || proc == kProcBrowse || proc == kProcPickList || proc == kProcKiki)
    return;

  term::Screen& s = kit.screen();
  term::Bindings& bindings = console.bindings();
  FormFlags& flags = form_flags();
  const KitState& v = kit.state();

  // F1 is unbound and Esc becomes a no-op while the question is shown. Both earlier actions are
  // kept and put back afterwards, except that Esc stays unbound after a yes.
  term::KeyAction f1 = bindings.remove(key::fn(1));
  // While the question waits, Esc belongs to it and does nothing.
  term::KeyAction esc = bindings.set(key::kEsc, [](const term::KeyContext&) {});
  const term::ColorSet colors = s.colors();
  const term::CursorShape cursor = s.set_cursor_shape(term::CursorShape::kHidden);
  const term::ScreenArea saved = s.save(9, 20, 17, 60);

  s.box(9, 20, 17, 60, term::frame_single_fill(), term::parse_attr("gr+/r"));
  s.set_colors(v.SZINM2.set);
  s.clear(11, 24, 15, 56);
  s.write(12, 31, "Vissza a menühöz:"_cp);
  flags.ESC = " ";

  s.set_colors(v.SZINKERD.set);
  Menu menu;
  constexpr std::string_view kYes = " Igen  "_cp;
  menu.add(14, 32, kYes);
  menu.add(14, 32 + static_cast<int>(kYes.size()) + 2, " Nem  "_cp);
  const bool mouse = console.mouse_allowed();
  console.allow_mouse(true);
  const int answer = menu.run(console, 2, kProcKiki);
  console.allow_mouse(mouse);

  // Answer 1 is the first item, " Igen  ". The pushed Esc finds no binding, so the form read takes
  // it as a plain Esc and ends. Any other answer, including leaving the menu, puts back the Esc
  // action that was bound before the question.
  if (answer == 1) {
    flags.ESC = "I";
    bindings.remove(key::kEsc);
    console.push_key(key::kEsc);
  } else {
    bindings.set(key::kEsc, std::move(esc));
  }
  s.set_colors(colors);
  s.set_cursor_shape(cursor);
  if (f1) bindings.set(key::fn(1), std::move(f1));
  s.restore(saved);
}

}  // namespace dz::ui
