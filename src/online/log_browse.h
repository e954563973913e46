// The browse of the reporting log, where a failed attempt can be deleted.
#pragma once

#include "session/session.h"
#include "ui/browse.h"

namespace dz::online {

// Every field of the log in invoice-number order inside a double box; Esc
// ends it, Ctrl+T deletes the current record after a question. The log is
// left in time order.
void log_browse(session::Session& s, xbase::Table& log);

// OSAFUNC: the browse's key handler. A record whose status keeps its
// invoice from being submitted again (DONE, pending, NOANSWER) is not
// deleted, so the invoice cannot be reported twice.
ui::BrowseAction OSAFUNC(session::Session& s, xbase::Table& log, ui::BrowseEvent& e);

}  // namespace dz::online
