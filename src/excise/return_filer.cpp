#include "excise/return_filer.h"

#include <fstream>
#include <system_error>

#include "core/text.h"

namespace dz::excise {

namespace fs = std::filesystem;

FormImport company_form(std::string_view form, const session::Company& company) {
  FormImport f;
  f.form = std::string(form);
  f.name = std::string(trim(company.CEGN + " " + company.CEGN2));
  f.tax_number = company.CEGADO;
  return f;
}

void add_company_address(FormImport& form, const session::Company& c) {
  const bool premises = !trim(c.TH).empty();
  if (premises) {
    form.add("0A0001E0001FA", c.TIR);
    form.add("0A0001E0001GA", c.TH);
    form.add("0A0001E0001HA", c.TUCA + " " + c.TUKJ);
    form.add("0A0001E0001IA", c.THAZ);
    form.add("0A0001E0001JA", "");
    return;
  }
  const std::string floor(trim(c.CEGEMEL));
  form.add("0A0001E0001FA", c.CEGIRSZAM);
  form.add("0A0001E0001GA", c.CEGHELY);
  form.add("0A0001E0001HA", c.CEGUTCA + " " + c.CEGKOZTERJ);
  form.add("0A0001E0001IA", c.CEGHAZSZ);
  form.add("0A0001E0001JA", floor + (floor.empty() ? "" : "/") + std::string(trim(c.CEGAJTO)));
}

fs::path return_file(const session::Paths& paths, std::string_view form, std::string_view year,
                     std::string_view name) {
  const std::string dos = "\\VELORIN\\ANYK\\" + std::string(form) + "\\" + std::string(trim(year)) +
                          "\\" + std::string(name);
  return session::map_path(paths, dos);
}

bool write_return_file(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return false;
  // Written beside and renamed into place, so a full disk never leaves a cut
  // file for the form filler to import.
  const fs::path part = fs::path(file).concat(".part");
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
      fs::remove(part, ec);
      return false;
    }
  }
  fs::rename(part, file, ec);
  if (ec) fs::remove(part, ec);
  return !ec;
}

}  // namespace dz::excise
