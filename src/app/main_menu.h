// The main menu: the loop a session spends its life in after the start-up.
//
// A bar of six items on row 2 with a drop-down under each, some items of
// which open a third level. Each item sets the table context its operation
// expects (ALLOMANY, AKTALL, AKTNEV, AKTIND, the selected work area), calls
// the operation and draws the menu again when it returns.
//
// The operations belong to the business modules and reach the menu through
// the session's registry (session/registry.h): each module registers its
// operation under the name the menu calls it by. A name nobody has
// registered does nothing, so the menu item works before its operation
// exists.
#pragma once

#include "session/session.h"

namespace dz::app {

using session::Session;

// How a session's menu ended; either way main() then ends the program.
enum class MenuOutcome {
  // " Vége " or Esc on the bar: the normal exit ran (exit_program), the
  // crash marker is gone.
  kExit,
  // Re-indexing or a new year: the tables are closed and gond.baj stays, so
  // the next start rebuilds every index (end_keeping_marker).
  kRestart,
};

// Runs the main screen and the menu until the session ends. Called once, at
// the end of the start-up, with the register selected.
MenuOutcome main_menu(Session& session);

}  // namespace dz::app
