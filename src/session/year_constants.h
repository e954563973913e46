// What the year's tables fix for the run: the invoice copies of the
// constants, the unit of the first item, and the shapes of the document
// numbers that the register's numbering set-up (BIZSZERK) derives from the
// constants.
#pragma once

#include <string>

namespace dz::session {

struct YearConstants {
  int APLD = 2;     // invoice copies
  std::string XME;  // unit of the first item in code order
  int SBB = 0, SBH = 0, ABB = 0, ABH = 0;
  std::string PSZI, PAVB;
};

}  // namespace dz::session
