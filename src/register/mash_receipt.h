// The receipt for the fruit mash a customer hands over ("GYÜMÖLCSCEFRE
// ÁTVÉTELI ELISMERVÉNY"), with the customer's declaration and the agent's,
// printed in the receipt copies of the year's constants, each labelled with
// its addressee and cut from the one before by a dashed line.
#pragma once

#include "session/session.h"

namespace dz::reg {

// Prints the receipt of the job in the record buffer into atvete.prn and
// sends it where the user asks. The job is left as it is.
void ATVETELI(session::Session& s);

}  // namespace dz::reg
