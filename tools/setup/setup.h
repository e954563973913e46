// Setting up an installation: a root with its workstation, program and VAT
// tables, the program directory with one company, and a first business year
// with every table of the year and master data to start with.
//
// Everything is built in a fresh directory beside the root and renamed into
// place at the end, so a failure leaves no half installation, and an existing
// root is never written to.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/structure.h"

namespace dz::setup {

// The root already holds something, or the installation could not be made.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program table with the right codes (file name without ".dbf").
inline constexpr std::string_view kProgramTable = "prgjog";
// This program's row in it.
inline constexpr std::string_view kProgramRow = "DIVAVO";

struct Options {
  std::filesystem::path root;  // must not exist, or be an empty directory
  int year = 0;                // the first business year; 0: the current year
  std::string company_name;    // code page 852; empty: the demo distillery
  // The right code of workstation "01" in the program table.
  std::string right_code = "2";
  // The access code (code page 852, 8 characters) whose hash goes into the
  // settings file; empty: none is asked.
  std::string access_code;
  // Where the built outside programs are (kpw ...); each one found there is
  // copied to where the settings file points. Empty: none installed.
  std::filesystem::path programs_from;
  // A folder with the authority's schema files (*.xsd), copied into the
  // sender's directory, where the invoice data documents are checked against
  // them. Empty: the folder `schemas` beside the built programs, where the
  // build puts them; none copied when there is none.
  std::filesystem::path schemas_from;
  // A folder with the authority's schema of the tax-audit export
  // (szamla.xsd), copied into AEA/, where every export is checked against it.
  // Empty: the folder `schemas/aea2013` beside the built programs; none
  // copied when there is none.
  std::filesystem::path audit_schemas_from;
  // Customers, mash kinds and sample data; without it the masters hold only
  // what the program needs (the items "01", "02", "50" and the constants).
  bool demo_data = true;
  // With the demo data, a few invoices of the year (one a storno), stored as
  // invoice entry stores them.
  bool demo_invoices = false;
  // With the demo data and not 0: the installation reports its invoices in
  // test mode to the simulator of the service (navsim) on this port of this
  // machine, as workstation "01"'s technical user.
  int simulator_port = 0;
};

struct Installation {
  std::filesystem::path root, program, company, year;
  std::string company_dir_name;  // KONYVTAR
  std::string where;             // WHERE for the company and workstation "01": "00101"
  std::string year_text;         // ATEV: "2024"
  std::vector<std::string> installed_programs;  // paths under the root, as installed
};

// Builds the installation. Throws SetupError (root not empty, bad options,
// a file that could not be written) and leaves the root as it was.
Installation create_installation(const Options& options);

// The tables of a year, every one of the catalogue, empty, in `year_dir`
// (created when missing). No index is written: the first start builds them.
void create_year_tables(const std::filesystem::path& year_dir);

// Structures of the root tables, of which the catalogue knows only the fields
// the program reads.
xbase::Structure param_structure();
xbase::Structure program_table_structure(const std::vector<std::string>& workstations);
xbase::Structure afakod_structure();
xbase::Structure irszam_structure();
xbase::Structure kozterj_structure();
xbase::Structure mentes_structure();  // the restore history in the program directory

// KONYVTAR for a company name: its letters and digits without accents, upper
// case, at most 8 characters ("Kökényesi Szeszfőzde" -> "KOKENYES").
std::string company_dir_name(std::string_view company_name_cp852);

}  // namespace dz::setup
