/*
 * Writes a job's progress text across the whole message row (row MXS, columns 0 to MXO) and pushes
 * it to the console at once; end_progress blanks that row and drops keys typed meanwhile.
 */
#include "ui/progress.h"

#include <string>

namespace dz::ui {

void show_progress(Kit& kit, std::string_view what, long done, long total, std::string_view unit) {
  const KitState& v = kit.state();
  term::Screen& screen = kit.screen();
  std::string text(what);
  text += ' ' + std::to_string(done);
  if (total > 0) text += " / " + std::to_string(total);
  if (!unit.empty()) text.append(" ").append(unit);
  screen.clear(v.MXS, 0, v.MXS, v.MXO);
  screen.write(v.MXS, 0, text, v.SZINK.set.standard());
  kit.console().refresh();
}

void end_progress(Kit& kit) {
  const KitState& v = kit.state();
  kit.screen().clear(v.MXS, 0, v.MXS, v.MXO);
  kit.console().flush_keys();
}

}  // namespace dz::ui
