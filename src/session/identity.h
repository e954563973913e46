// Who is running: the program's own identity, the command line it was
// started with, the business year and the dates every document uses, and
// the online reporting mode of the year. KDATE, the processing date, is the
// data layer's (data::DataSession::KDATE).
#pragma once

#include <string>

#include "core/cp852.h"
#include "core/date.h"

namespace dz::session {

struct Identity {
  // --- the program ------------------------------------------------------------
  std::string VERZIO = "V02. 02";
  std::string IVERZIO = VERZIO;
  std::string PROGNEV = "Durezezi";
  std::string OSAV = "3.0";  // the invoice data schema version
  std::string CVIDA = "100101";
  std::string ENTPRV = "Program: Velorin Kft. Durezezi  " + CVIDA + " " + VERZIO.substr(0, 4);

  // --- the command line --------------------------------------------------------
  std::string WHERE;        // company record number (3) + workstation code (2)
  std::string ATEV;         // the business year as given
  long company_record = 0;  // the first three characters of WHERE as a number

  // --- year and dates -------------------------------------------------------------
  std::string MUEV;  // the business year, four digits
  std::string HO;    // month of KDATE, two digits
  Date URESDAT;      // the empty date
  Date ED;           // default due date; emptied when Számlázás is entered
  Date LUDAT = *Date::parse("2010.09.27");

  // --- online reporting of the year ------------------------------------------------
  bool OSAS = false;  // online reporting menu enabled (years from 2020)
  bool OSAT = false;  // online reporting test mode
  std::string OSASZOV{"OSA kezelés"_cp};
  std::string ISMETSZ{" Nincs elküldve! Ismételni 24/48 órán belül!"_cp};
  std::string TAROLXML;
  bool HALO = false;  // the year's tables are always opened exclusively
};

}  // namespace dz::session
