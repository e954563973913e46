// Reporting a stored invoice to the online invoice service and following
// its processing: the submission with its log record, and the status query.
#pragma once

#include "session/session.h"

namespace dz::online {

// OSABA: submits the invoice of XSZAMSZAM and XTIPUS (created at XKDAT,
// XKTIM; blank for a resend), appends its log record and, when the
// submission was taken, queries its status after five seconds. An invoice
// already taken by the service is not sent again. The work area selected
// before is selected again.
void OSABA(session::Session& s);

// OSALEKERD: queries the status of transaction XTRANSID and stores it in
// the log's current record.
void OSALEKERD(session::Session& s);

}  // namespace dz::online
