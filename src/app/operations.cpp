/*
 * Binds F1 to the help and sets the NYOMI entry point, once per run.
 */
#include "app/operations.h"

#include "app/help.h"
#include "app/main_menu.h"
#include "app/report_queue.h"
#include "app/session.h"

namespace dz::app {

void register_operations(Session& session) {
  bind_help(session);
  EntryPoints& entries = entry_points();
  entries.set("NYOMI", NYOMI);
}

}  // namespace dz::app
