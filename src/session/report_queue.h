// The print queue (main menu, Segédletek / Listák kezelése): the most recent
// list file of each known kind in the year directory, to be shown, printed,
// turned into a PDF or deleted.
#pragma once

#include "session/session.h"

namespace dz::session {

// NYOMI, the queue screen. Its frame is a third-level table menu under the
// current main menu item; the entries are a pick list inside it, the last
// one "0  E l ö z ö   m e n ü". Register it with the main menu's entry
// points under "NYOMI".
void NYOMI(Session& s);

}  // namespace dz::session
