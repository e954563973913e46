// The company the session works for: its record of BFOCEG as the program
// uses it (names, addresses, tax and excise numbers, bank accounts, invoice
// layout), read once at start and never written.
#pragma once

#include <string>

#include "xbase/table.h"

namespace dz::session {

struct Company {
  std::string CEGN, CEGN2, CEGN3;
  std::string CKONYVTAR;
  std::string CEGIRSZAM, CEGHELY, CEGUTCA, CEGKERUL, CEGKOZTERJ, CEGHAZSZ;
  std::string CEGEPUL, CEGLEPCSO, CEGEMEL, CEGAJTO, CEGHRSZ;
  std::string CEGUT;  // the street line (KOZCUT)
  std::string TIR, TH, TU, THAZ, TUKJ, TUCA;
  std::string CTEL;
  std::string CEGADO;  // tax number, 11 characters (test number in test mode)
  std::string CJOVENG, CJOVED;
  std::string CEVALL, CKISAD, CPFELSZ, CEVNEVE;
  std::string CBANKSZLA, CBANKSZ1, CEGBANK, CB1, CIBAN, CIBAN1, CSWI, CSW1;
  std::string CBANKSZ2, CB2, CIBAN2, CSW2;
  std::string GCBANKSZLA;  // first account through PBSZ16 or PBSZ
  std::string CW;
  int KSOR = 2;  // print row where an invoice body starts (at least 2)
  int ESOR = 0;  // print row of ENTPRV on invoices
  std::string CKMSZ1, CKMSZ2;
  // Always empty: the company table has no field they could come from.
  std::string CKOZA, CG1, CG2, CAME, CFAX, CMAIL, CWEB;
};

// The company of `record`, a record of BFOCEG; a record beyond the table
// (all fields blank) gives an empty company. GCBANKSZLA is left empty: it
// takes the account's picture, which the caller holds.
Company company_of(const xbase::Table& record);

}  // namespace dz::session
