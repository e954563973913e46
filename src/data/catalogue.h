// The catalogue of every table the program keeps: where it lives, its record
// structure, its work area and its index files with their keys as stored.
// Everything else reads table facts from here, never from its own copy. The
// structures and work areas come from the field definitions of data/tables.h.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/structure.h"

namespace dz::data {

// The directory a table lives in.
enum class Home {
  kRoot,     // the installation's root (`\velorin`)
  kProgram,  // the program directory, root + DIVAVO
  kYear,     // the company's year directory
};

struct IndexSpec {
  std::string file;           // without ".ntx", lower case
  std::string expression;     // as stored in the file's header
  std::string for_condition;  // empty when every record is indexed
  bool unique = false;
  // Built afresh in the year directory on every look-up that uses it rather
  // than kept beside its table.
  bool built_on_lookup = false;
};

struct TableSpec {
  std::string name;  // file name without extension, lower case; also the alias
  Home home = Home::kYear;
  int work_area = 0;           // the fixed area of the session, 0 when none
  std::string display_name;    // AKTNEV, empty when the menu never shows it
  std::string key_expression;  // AKTIND, empty when none
  // The full structure, in field order. Empty for tables kept outside the
  // program, of which only some fields are known (`fields_read`).
  xbase::Structure structure;
  std::vector<std::string> fields_read;
  std::vector<IndexSpec> indexes;  // in order: the first is order 1
  // Brought up to its structure at every start (see `STRUK`).
  bool checked_at_start = false;
};

// Every table, in the order above.
const std::vector<TableSpec>& catalogue();

// The table of that name (case-insensitive); nullptr when unknown.
const TableSpec* find_table(std::string_view name);
// As find_table, but an unknown name is a programming fault: throws
// std::out_of_range.
const TableSpec& table_spec(std::string_view name);

// The fixed work area of the session the table is kept in, 0 when it has
// none; an unknown name throws std::out_of_range. The types of data/tables.h
// carry the same number as `kArea` (divavo::kArea).
int work_area_of(std::string_view name);

// The structure a table must have, chosen by the beginning of its name as the
// structure check does ("vevo" and "zvevo" share one). nullptr for a name
// that begins with none of "bfoceg", "vevo", "zvevo", "cefre", "cikk",
// "konst", "adoelsz", "divavo", "szamla", "tetel", "log", "osalog".
const xbase::Structure* wanted_structure(std::string_view name);

// The year tables opened at start, in work-area order (1 to 9).
std::vector<const TableSpec*> session_tables();

// The directories of one session.
struct Directories {
  std::filesystem::path root;
  std::filesystem::path year;
  std::filesystem::path program() const { return root / "DIVAVO"; }
  std::filesystem::path of(Home home) const;
  // The table's .dbf path (the name as catalogued; the engine finds the file
  // whatever the case of its name on disk).
  std::filesystem::path table_file(const TableSpec& def) const;
  // An index file of the table: beside it, or in the year directory for
  // indexes built on each look-up.
  std::filesystem::path index_file(const TableSpec& def, const IndexSpec& index) const;
};

}  // namespace dz::data
