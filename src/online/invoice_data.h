// An invoice as its invoice data document reports it: the header and the
// lines as invoice entry leaves them, each line with what the item master
// says about its item. Texts are code page 852, as the tables store them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"

namespace dz::online {

struct InvoiceDataLine {
  std::string CIKKN, CIKKN2;  // name lines 1 and 2
  std::string MEG;            // unit of measure, as typed
  Decimal MENNY, EAR, ERT;    // quantity, unit price, net value
  std::string SZAF;           // VAT key, two characters
  // The item master's record of the line's item (blank when there is none).
  std::string ELLG;    // "I": an advance
  std::string KSH;     // kind of product code ("SZJ  ")
  std::string KSHKOD;  // product code
  std::string KZV;     // "I": an intermediated service
};

struct InvoiceData {
  std::string SZAMSZAM;  // six characters as stored, blanks included
  std::string TIPUS;     // "V " invoice, "VU" storno, "VH" correction
  std::string HSBSZAM;   // a storno's or correction's original invoice
  Date KIBDAT, TELJDAT, ESEDAT;
  std::string FIZMOD;  // payment letter
  std::string HIVBIZ;  // reference document
  std::string DEV;     // currency; blank for forints
  Decimal DARF;        // exchange rate of the currency
  std::vector<InvoiceDataLine> lines;
  // The net total of the lines per VAT key, in the order of the year's keys
  // (AFAKODO); a key beyond its end counts as zero.
  std::vector<Decimal> AFAKODO;
  // A storno or correction whose original was issued before the online
  // reporting began (on or before 2018-07-01) and was never reported.
  bool modify_without_master = false;
  // A storno's or correction's place among the changes of its original: its
  // number among them, and the lines the original has had before it, after
  // which its own lines are numbered.
  int modificationIndex = 1;
  std::size_t lines_before = 0;

  bool storno() const { return TIPUS == "VU"; }
  bool correction() const { return TIPUS == "VH"; }
  bool modification() const { return storno() || correction(); }
};

}  // namespace dz::online
