// The excise returns made for the authority's form filler, items 6 and 7 of
// "Forgalom": the J22 return of a day's certified jobs (NAV_J22) and the J16
// settlement of the certificate numbers used and cancelled in a period
// (NAV_J16). Each writes its import file under the root's ANYK folder and
// offers to import it (ANYK_IND, form_filler.h).
#pragma once

#include "session/session.h"

namespace dz::excise {

void NAV_J22(session::Session& s);
void NAV_J16(session::Session& s);

}  // namespace dz::excise
