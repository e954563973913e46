// What the receipt and the certificate of a job share: the distillery's
// place and address line, the job's customer and mash kinds as they print
// them, the number of copies, and the way their framed lines are written.
#pragma once

#include <string>
#include <string_view>

#include "report/list_file.h"
#include "session/session.h"

namespace dz::reg {

// The distillery's place (the site's, else the registered one) and its
// address line: the place, a blank and the street line that goes with it.
struct Distillery {
  std::string place;
  std::string address;
};
Distillery distillery_of(const session::Company& company);

// The job's customer as the documents print it. The customers are left on
// that customer, where the job form keeps them; a code not among them
// prints blanks.
struct JobCustomer {
  std::string name;        // VSZNEV, as stored
  std::string tax_number;  // ADOSZAM, as stored
  std::string place;       // HELYSEG, trimmed
  std::string street;      // the street line (KOZUTCA)
};
JobCustomer job_customer(const data::DataSession& data, std::string_view code);

// The customs tariff code (VTSZ) of mash kind `kind`; blanks for a kind that
// is blank or unknown.
std::string tariff_of(const data::DataSession& data, std::string_view kind);

// The copies a document is printed in: the constants' count, 1 to 3 (a
// blank or zero count prints the customer's copy alone).
int copies(std::string_view count);

// A time of four digits as the documents print it: "hh:mm".
std::string time_text(std::string_view hhmm);

// `text` cut to `room` characters, so that what follows on the line keeps
// its column.
std::string fit(std::string_view text, std::size_t room);

// The lines of a framed form in a list file: each written at the next
// printer line, at its columns, with the printer's bar "│" and rule "─".
class FormLines {
 public:
  FormLines(ListFile& out, const session::Printer& printer)
      : out_(out), bar_(printer.FV), rule_char_(printer.VV) {}

  // Moves to the next printer line, or to `row` of the page (a row above the
  // current one starts a new page).
  FormLines& next();
  FormLines& row(int row);
  // Writes at `col` of the line.
  FormLines& at(int col, std::string_view text);
  // The bar at `col`, followed by `text`.
  FormLines& bar(int col, std::string_view text = {});
  // `width` times the rule character.
  std::string rule(int width) const;
  // `text` centred in `width` columns (the odd blank on the right).
  static std::string centred(std::string_view text, int width);

  ListFile& out() { return out_; }

 private:
  ListFile& out_;
  std::string bar_;
  std::string rule_char_;
  int row_ = 0;
};

}  // namespace dz::reg
