#include "excise/form_import.h"

#include <cstdio>

#include "report/xml_writer.h"

namespace dz::excise {

namespace {

// The writer ends lines with LF; the form filler's files have CR LF. No
// value holds a line end of its own, so every LF is one of the writer's.
std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::string import_document(const FormImport& form) {
  report::XmlWriter w;
  w.start("nyomtatvanyok");
  w.attribute("xmlns", kImportNamespace);
  w.start("nyomtatvany");
  w.start("nyomtatvanyinformacio");
  w.element("nyomtatvanyazonosito", form.form);
  w.start("adozo");
  w.element("nev", form.name);
  w.element("adoszam", form.tax_number);
  w.end();
  w.end();
  w.start("mezok");
  for (const FormField& f : form.fields) {
    w.start("mezo");
    w.attribute("eazon", f.eazon);
    w.text(f.value);
    w.end();
  }
  return with_crlf(w.finish());
}

std::string form_date(Date date) {
  return date.empty() ? std::string(8, ' ') : date.to_dbf();
}

std::string form_number(Decimal value, int decimals) {
  return value.to_string(decimals);
}

std::string code_number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

}  // namespace dz::excise
