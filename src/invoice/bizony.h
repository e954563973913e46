// Invoice entry (BIZONY), the "Készítés, nyomtatás" item of Számlázás: new
// invoices, stornos and corrections of stored ones, a stored invoice
// reopened for change in a service session, or printed again as it is.
#pragma once

#include "session/session.h"

namespace dz::invoice {

void BIZONY(session::Session& s);

}  // namespace dz::invoice
