// The import file of the authority's form filler: one form (its identifier,
// the filer's name and tax number) and its fields in the order they are
// filled, each a field code ("eazon") and its value.
//
// Values are given in code page 852 like every text of the program and
// written in UTF-8, every one converted and escaped: a name with "&" or "<"
// must not make the file unreadable for the form filler, and a value that
// is plain ASCII comes out as it was stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"

namespace dz::excise {

struct FormField {
  std::string eazon;
  std::string value;
};

struct FormImport {
  std::string form;        // the form's identifier ("NAV_J22")
  std::string name;        // the filer's name
  std::string tax_number;  // the filer's tax number
  std::vector<FormField> fields;

  void add(std::string eazon, std::string value) {
    fields.push_back({std::move(eazon), std::move(value)});
  }
};

// The form filler's namespace of its import files.
inline constexpr std::string_view kImportNamespace =
    "http://www.apeh.hu/abev/nyomtatvanyok/2005/01";

// The file's bytes: UTF-8, CR LF line ends, two blanks of indentation per
// level.
std::string import_document(const FormImport& form);

// The form filler's writing of values: dates as YYYYMMDD (eight blanks when
// empty), numbers with a fixed number of decimals and no blanks.
std::string form_date(Date date);
std::string form_number(Decimal value, int decimals);
// A sheet's or a row's number inside a field code: four digits ("0002").
std::string code_number(int n);

}  // namespace dz::excise
