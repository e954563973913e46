// F1, the context help (HELP), bound for the whole run.
//
// The help learns from the key context which input variable has the cursor
// ("XFIZMOD") or which menu waits ("MENU0") and offers what fits, in this
// order: a pick list of the field's value list, a look-up browse of the table
// its code comes from, the gross-to-net conversion of a price, the
// certificate-number proposal (the registry's help step KOVET), the hint of
// a menu, or else the panel of the editing keys. Whatever it shows, the screen, the colours, the
// cursor and the bindings of Esc and PgDn are as before when it returns, and F1 is bound to it
// again.
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"
#include "term/keyboard.h"

namespace dz::app {

using session::Session;

// Binds HELP to F1 and makes the processing date KDATE the calendar's
// "today". The session must outlive the binding (it does: both last the run).
void bind_help(Session& session);

// The help itself, as F1's action.
void HELP(Session& session, const term::KeyContext& context);

// The field's base name M: the variable upper-cased, without a leading "X"
// and without one trailing digit ("XCEFREP2" -> "CEFREP", "XMERO1" -> "MERO").
std::string help_base_name(std::string_view variable);

}  // namespace dz::app
