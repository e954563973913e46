// The session: everything that lives for one run on one company, one
// business year and one workstation, in parts of one purpose each, so that
// a routine takes only the parts it reads (a heading that needs the company
// takes `const Company&`).
//
// The start-up fills the parts in its fixed order (app/startup.h);
// afterwards they stay as it left them, except the menu context, MUPD and
// the buffers in `data`. Values of a single operation (an invoice's
// per-key totals, the spirit tax of a statement) are that operation's and
// never live here.
//
// Where a value already has an owner it is not repeated here:
//   - the record buffer (the X variables of `param` and of every table), the
//     invoice line buffers, MUPD, KDATE, the workstation code and the
//     directories: `data` (data::DataSession);
//   - MXS/MXO, the colour strings (SZINK ...), MENU0, MEO1-MEO6, the menu
//     geometry and SC1-SC3: `kit.state()` (ui::KitState);
//   - ESC, ESCBE, KIKIBE (the leave-form question): ui::form_flags().
// Texts are code page 852 byte strings.
#pragma once

#include <cstdint>

#include "data/session.h"
#include "session/company.h"
#include "session/crash_marker.h"
#include "session/fixed_settings.h"
#include "session/identity.h"
#include "session/menu_context.h"
#include "session/paths.h"
#include "session/pictures.h"
#include "session/printer.h"
#include "session/registry.h"
#include "session/settings.h"
#include "session/value_lists.h"
#include "session/workstation.h"
#include "session/year_constants.h"
#include "ui/kit.h"

namespace dz::session {

struct Session {
  // The console must outlive the session.
  explicit Session(term::Console& console) : kit(console) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- the run's machinery ------------------------------------------------------
  data::DataSession data;
  ui::Kit kit;
  // The settings file of the root; defaults until the start-up reads it.
  Settings settings;
  // The installation's directories: GYOKER is paths.root, PGYOKER
  // paths.launcher, the year directory paths.year (also data.dirs).
  Paths paths;
  // What the modules brought: operations, help steps, start-up steps.
  Registry registry;
  // The year's crash marker, held from the start-up to the exit; a session
  // that ends without the exit lets go of it with its process.
  CrashMarker marker;
  // The run log's record of this session, which the normal exit completes;
  // 0 until the start-up has written it.
  std::uint32_t run_log_record = 0;

  // --- what the start-up fixes ------------------------------------------------------
  Identity identity;
  Workstation workstation;
  Company company;
  YearConstants year;
  Pictures pictures;
  Printer printer;
  ValueLists lists;
  FixedSettings fixed;

  // --- what the main menu hands an operation ------------------------------------------
  MenuContext menu;

  ui::KitState& screen() { return kit.state(); }
  const ui::KitState& screen() const { return kit.state(); }
  data::RecordBuffer& buffer() { return data.buffer; }
  const data::RecordBuffer& buffer() const { return data.buffer; }
  Date& KDATE() { return data.KDATE; }
  Date KDATE() const { return data.KDATE; }

  // Makes the year table `table` the current one (menu.set_context).
  void set_context(std::string_view table) { menu.set_context(data, table); }
};

}  // namespace dz::session
