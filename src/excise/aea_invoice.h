// An invoice as the tax-audit export sees it: the header, the customer and
// the lines read from the tables, with the item data each line needs. Texts
// are code page 852 and trimmed; a customer or item that was not found leaves
// its values empty.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"

namespace dz::excise {

struct AeaAddress {
  std::string IRSZAM, HELYSEG, KERUL, UTCA, KOZTERJ, HAZSZAM, EPUL, LEP, EM, AJTO;
};

struct AeaCustomer {
  bool found = false;  // the code named a customer of the table
  std::string ADOSZAM, KADOSZAM;
  std::string name;  // VSZNEV, and VSZNEV2 after a blank when set
  AeaAddress address;
};

struct AeaLine {
  std::string CIKKSZAM;     // trimmed
  bool item_found = false;  // the number named an item of the table
  std::string name;         // the three name lines, the empty ones left out
  Decimal MENNYI, AR;
  // From the item.
  std::string ME, AFAKULCS, KSH, KSHKOD;
  bool advance = false;        // ELLG "I"
  bool intermediated = false;  // KZV "I"
};

struct AeaInvoice {
  std::string SZAMSZAM, TIPUS;
  std::string VSZKOD;  // the customer's code, trimmed
  Date KIBDAT, TELJDAT;
  std::string HSBSZAM;          // the original of a storno or correction, trimmed
  bool reverse_charge = false;  // FOSZ "I"
  // The header's net columns of the rates (AFA5 ... AFA27), by rate.
  std::map<int, Decimal> rate_columns;
  AeaCustomer customer;
  std::vector<AeaLine> lines;
};

// The issuer, from the company data of the session.
struct AeaIssuer {
  std::string CEGADO, CKOZA, CEGN;
  bool small_taxpayer = false;   // CKISAD "I"
  bool cash_accounting = false;  // CPFELSZ "I"
  AeaAddress address;            // UTCA holds the composed street line CEGUT
  std::string CEVALL, CEVNEVE;
};

// The file head: the export date, the period and the number range as typed
// (blank when not given).
struct AeaHead {
  Date exported, first, last;
  std::string first_number, last_number;
};

}  // namespace dz::excise
