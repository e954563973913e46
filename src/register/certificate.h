// The certificate of origin ("SZÁRMAZÁSI IGAZOLVÁNY") with which the spirit
// of a job is released, in the certificate copies of the year's constants;
// the copies kept by the distillery and the customs begin with the
// production record of the distilling ("TERMELÉSI NYILVÁNTARTÁS").
#pragma once

#include "session/session.h"

namespace dz::reg {

// Prints the certificate of the job in the record buffer into szarma.prn and
// sends it where the user chooses; once the print file is complete and goes
// to the printer or into a PDF, the job is marked printed (NY "I") in the
// buffer and in the register, which freezes its figures.
void SZARMAZASI(session::Session& s);

}  // namespace dz::reg
