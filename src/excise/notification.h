// The software data the business notifies the tax authority of when it
// starts invoicing with this program: one screen, nothing read or written.
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace dz::excise {

// An 11-digit tax number as the authority writes it: "24681353-2-41". Any
// other text is shown as it is.
std::string dashed_tax_number(std::string_view digits);

// The notification screen: program name and identifier, the developer and
// the seller with the developer's tax number from the settings.
void NAVBEJ(session::Session& s);

}  // namespace dz::excise
