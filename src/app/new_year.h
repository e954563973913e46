// Starting a new business year (UJEVKEZD) and re-indexing, both entered from
// the Segédletek drop-down. Both end the program when they go through: the
// user starts it again, in the new year or for the rebuilt indexes.
#pragma once

#include "session/session.h"

namespace dz::app {

using session::Session;

// Asks twice (the second time only when the new year already has a
// register), then builds the new year's directory beside the current one
// from the current year's tables. Returns false when the user declined
// (nothing was touched, the tables are still open), true when the new year
// was made and the program must end (the tables are closed; gond.baj stays
// in the closed year).
bool UJEVKEZD(Session& session);

// Closes every table, tells the user to start again and waits for a key.
// The caller ends the program keeping gond.baj, so the next start rebuilds
// every index of the year.
void reindex(Session& session);

}  // namespace dz::app
