// The management menu of the year's online reporting and its commands.
#pragma once

#include "session/session.h"

namespace dz::online {

// OSAKEZ: the menu, shown again after every command until the user leaves
// it; the invoicing menu's screen and work area are given back then. A
// year without a reporting log says so.
void OSAKEZ(session::Session& s);

// The commands of the menu; each leaves the log in time order.
void connection_test(session::Session& s);
void processing_check(session::Session& s, xbase::Table& log);
void outage_end(session::Session& s, xbase::Table& log);
// False when the user says the service cannot be reached yet: the menu ends.
bool resend(session::Session& s, xbase::Table& log);
// OSASZLEK: whether the service holds the report of an invoice number.
void OSASZLEK(session::Session& s);
void taxpayer_query(session::Session& s);

}  // namespace dz::online
