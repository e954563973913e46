#include "excise/j22_return.h"

#include <cstdio>

#include "core/cp852.h"
#include "core/text.h"
#include "excise/return_filer.h"

namespace dz::excise {

namespace {

std::string two_digits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string hours(std::string_view hhmm) {
  return pad_right(hhmm, 4).substr(0, 2);
}

std::string minutes(std::string_view hhmm) {
  const std::string time = pad_right(hhmm, 4);
  return time.substr(time.size() - 2);
}

void add_header(FormImport& form, const J22Filer& filer, Date day, int jobs) {
  const session::Company& c = filer.company;
  form.add("0A0001E001A", c.CEGADO);
  form.add("0A0001E0001DA", c.CJOVENG);
  form.add("0A0001E0001EA", form.name);
  add_company_address(form, c);
  form.add("0A0001F0001ZA", "X");
  form.add("0A0001F0002AA", std::to_string(jobs));
  form.add("0A0001G0001AA", form_date(day));
  form.add("0A0001G500A", form_date(day));
  form.add("0A0001H0001MA", filer.FHADOAZ);
}

// The sheet's fields share the prefix "0B" and the sheet number.
class Sheet {
 public:
  Sheet(FormImport& form, int number) : form_(form), prefix_("0B" + code_number(number)) {}
  void add(std::string_view code, std::string value) {
    form_.add(prefix_ + std::string(code), std::move(value));
  }

 private:
  FormImport& form_;
  std::string prefix_;
};

void add_customer(Sheet& sheet, const J22Job& job) {
  const J22Customer& c = job.customer;
  sheet.add("B002A", c.ADOSZAM);
  sheet.add("B003A", std::string(trim(job.SZARMIG)));
  sheet.add("B004A", c.VSZNEV);
  sheet.add("B005A", c.IRSZAM);
  sheet.add("B006A", c.HELYSEG);
  sheet.add("B007A", c.UTCA);
  sheet.add("B008A", c.KOZTERJ);
  sheet.add("B009A", c.HAZSZAM);
  sheet.add("B010A", form_date(job.SZARMDAT));
}

void add_mash(Sheet& sheet, const J22Run& run, int line) {
  const std::string c = "C" + code_number(line);
  sheet.add(c + "AA", std::to_string(line));
  sheet.add(c + "BA", run.CEFREP);
  sheet.add(c + "DA", form_number(run.CEFL, 1));
  sheet.add(c + "EA", run.CEFREP);
  sheet.add(c + "JA", form_number(run.V_SZ, 2));
  sheet.add(c + "KA", form_number(run.KI_L, 1));
  sheet.add(c + "LA", form_number(run.KI_HLF, 1));
}

void add_distilling(Sheet& sheet, const J22Run& run, int line) {
  const std::string d = "D" + code_number(line);
  sheet.add(d + "NA", std::to_string(line));
  sheet.add(d + "OA", form_date(run.FKEZD));
  sheet.add(d + "PA", hours(run.FKORA));
  sheet.add(d + "QA", minutes(run.FKORA));
  sheet.add(d + "RA", form_date(run.FVEGD));
  sheet.add(d + "SA", hours(run.FVORA));
  sheet.add(d + "TA", minutes(run.FVORA));
  sheet.add(d + "UA", run.MERO);
  sheet.add(d + "VA", form_number(run.MKEZD, 0));
  sheet.add(d + "WA", form_number(run.MZARO, 0));
}

void add_job(FormImport& form, const J22Job& job, int number) {
  Sheet sheet(form, number);
  add_customer(sheet, job);
  for (std::size_t i = 0; i < job.runs.size(); ++i)
    add_mash(sheet, job.runs[i], static_cast<int>(i) + 1);
  for (std::size_t i = 0; i < job.runs.size(); ++i)
    add_distilling(sheet, job.runs[i], static_cast<int>(i) + 1);
  sheet.add("C006A", form_number(job.KIGHLF, 1));
  sheet.add("C008A", form_number(job.KDVHLF, 1));
  sheet.add("C010A", form_number(job.NRMHLF, 1));
}

}  // namespace

FormImport j22_form(const J22Filer& filer, Date day, const std::vector<J22Job>& jobs) {
  FormImport form = company_form("NAV_J22", filer.company);
  add_header(form, filer, day, static_cast<int>(jobs.size()));
  int number = 0;
  for (const J22Job& job : jobs) add_job(form, job, ++number);
  return form;
}

std::string j22_file_name(std::string_view CKONYVTAR, Date day) {
  return std::string(trim(CKONYVTAR)) + two_digits(day.month()) + two_digits(day.day()) + ".xml";
}

std::string storno_message(const J22Job& job) {
  return job.SZARMIG + "  " + job.customer.VSZNEV +
         std::string(" stornót kezelni kell az ÁNYK-ban!"_cp);
}

}  // namespace dz::excise
