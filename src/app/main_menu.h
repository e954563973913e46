// The main menu: the loop a session spends its life in after the start-up.
//
// A bar of six items on row 2 with a drop-down under each, some items of
// which open a third level. Each item sets the table context its operation
// expects (ALLOMANY, AKTALL, AKTNEV, AKTIND, the selected work area), calls
// the operation and draws the menu again when it returns.
//
// The operations belong to other parts of the program and reach the menu
// through one table of named entry points (entry_points()): each part
// registers its operation under the name the menu calls it by. A name nobody
// has registered does nothing, so the menu item works before its operation
// exists.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/session.h"

namespace dz::app {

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
// the end of the start-up, with work area 5 selected.
MenuOutcome main_menu(Session& session);

using EntryPoint = std::function<void(Session&)>;

// The operations the menu calls, by name. An operation finds its context in
// the session: the table the menu selected (ALLOMANY, AKTALL ...), MENU1 for
// FOZLISTA's form, ANYOM for the output choice. BONGESZ browses AKTALL
// ("divavo", "szamla" or "adoelsz"), OSAKEZ is called with "szamla" as
// AKTALL.
class EntryPoints {
 public:
  // Every name the menu calls.
  static constexpr std::array<std::string_view, 18> kNames = {
      "FELVITEL", "KERESES",  "LISTA",     "NAVBEJ",    "FOZNBE",  "FOZLISTA",
      "BONGESZ",  "NAV_J22",  "NAV_J16",   "BIZONY",    "LISTASZ", "AHEASZ",
      "OSAKEZ",   "ADOLISTA", "CEFREKESZ", "SZESZKESZ", "KEZELO",  "NYOMI"};

  // Registers (or replaces, or with an empty function removes) an operation.
  // Throws std::invalid_argument for a name the menu never calls, so that a
  // misspelt registration is found at once.
  void set(std::string_view name, EntryPoint operation);
  // Runs the operation registered under `name`; nothing when there is none.
  void call(std::string_view name, Session& session) const;
  bool has(std::string_view name) const;
  void clear() { operations_.clear(); }

 private:
  std::map<std::string, EntryPoint, std::less<>> operations_;
};

// The program's one table of entry points.
EntryPoints& entry_points();

}  // namespace dz::app
