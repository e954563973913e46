// The invoice printout as plain values: what the printed invoice shows of
// the invoice, its customer, its lines and the seller, and the writing of
// its copies into a list file. Nothing here reads the session or a table,
// so every row of the layout is tested on values alone.
#pragma once

#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "report/list_file.h"
#include "session/company.h"
#include "session/printer.h"

namespace dz::invoice {

struct PrintedCustomer {
  std::string code;              // VSZKOD, trimmed
  std::string name;              // XVSZNEV, as the header holds it
  std::string name2;             // XVSZNEV2
  std::string place;             // XHELYSEG
  std::string street;            // KOZUTCA of the customer record
  std::string postcode;          // IRSZAM
  std::string country;           // ORSZAG, trimmed
  std::string bank_account;      // BANKSZLA, trimmed
  std::string tax_id;            // ADOSZAM, trimmed
  std::string group_tax_number;  // KADOSZAM, trimmed

  // Blank or "Magyarország" is home.
  bool foreign() const;
};

struct PrintedLine {
  std::string classification;  // the item's KSH and KSHKOD, trimmed, joined by a blank
  std::string name1, name2, name3;
  std::string unit;
  std::string vat_code;  // two characters, as the line holds it
  Decimal quantity, price, value;

  bool text_only() const { return quantity.is_zero() && price.is_zero(); }
};

// One VAT key of the year with the invoice's net total under it (an entry
// of KAFAKULCS with its AFAKODO).
struct KeyTotal {
  std::string key;  // code, blank, description
  Decimal net;
};

struct PrintedInvoice {
  std::string number;        // SZAMSZAM
  std::string type;          // TIPUS of the stored record
  std::string original;      // HSBSZAM of a storno or correction
  std::string reference;     // HIVBIZ, trimmed
  char payment = ' ';        // FIZMOD
  std::string payment_text;  // the payment mode as printed (" készpénz")
  std::string place;         // TELJHELY
  Date performed, issued, due;
  Decimal gross;                // VEGOSSZ
  Decimal spirit_tax;           // SZADO
  std::string remark;           // SZMEGJ
  bool reverse_charge = false;  // FOSZ "I"
  PrintedCustomer customer;
  std::vector<PrintedLine> lines;
  std::vector<KeyTotal> keys;
};

// What the printout takes from the session besides the invoice.
struct PrintSetup {
  const session::Company& company;
  const session::Printer& printer;
  std::string MUEV, HO;  // business year, processing month
  std::string NAFASZ = ",5 ,18,27,";
  std::string SZAMLAZTA;     // the workstation's user identifier
  std::string ENTPRV;        // the software identification
  Date LUDAT;                // copies of older invoices are marked
  std::string bank_account;  // the company's account through its picture
};

// The payment mode as the printout writes it: the entry of `KFIZMOD` for
// `letter` from its third character on, trimmed on the right; a letter the
// list lacks (older data) prints as itself after a blank.
std::string payment_text(const std::vector<std::string>& KFIZMOD, char letter);

// The rate a VAT code prints its line and group VAT with: the code's number
// when `NAFASZ` lists it (",5 ,18,27,"), else 0.
int printed_rate(std::string_view NAFASZ, std::string_view code);

// Writes copies `first` .. `last` of the invoice into `out` (open, at the
// top of a page), each ending with an eject. The first copy of an invoice
// issued before LUDAT to a home customer is marked as the original, the
// others as copies.
void write_invoice_copies(ListFile& out, const PrintedInvoice& invoice, const PrintSetup& setup,
                          int first, int last);

}  // namespace dz::invoice
