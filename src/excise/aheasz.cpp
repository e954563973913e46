#include "excise/aheasz.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/cp852.h"
#include "core/new_file.h"
#include "core/picture.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "excise/aea_document.h"
#include "excise/aea_reading.h"
#include "invoice/invoice_numbers.h"
#include "master/field_checks.h"
#include "master/record_form.h"
#include "online/vat_rate.h"
#include "report/pager.h"
#include "report/xml_schema.h"
#include "session/session_error.h"
#include "ui/form.h"
#include "ui/reade.h"

namespace dz::excise {

namespace {

namespace fs = std::filesystem;

// Where the set-up installs the authority's schema of the export.
constexpr std::string_view kSchemaFile = "\\VELORIN\\AEA\\szamla.xsd";
constexpr int kCountCol = 75;

struct Request {
  Date exported, first, last;
  std::string first_number = std::string(invoice::kNumberWidth, ' ');
  std::string last_number = std::string(invoice::kNumberWidth, ' ');
};

void draw_dialog(session::Session& s) {
  ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  screen.clear(1, 0, v.MXS, v.MXO);
  screen.box(1, 0, v.MXS - 1, v.MXO, term::frame_single(), term::parse_attr("g/n"));
  screen.write(2, 2, " Adóhatósági ellenőrzési adatszolgáltatás "_cp, term::parse_attr("n/g"));
  const term::Attr label = v.SZINK.set.standard();
  screen.write(4, 3, "Export dátuma:"_cp, label);
  screen.write(7, 3, "Idöszak kezdö és záró dátuma:"_cp, label);
  screen.write(7, 43, "-", label);
  screen.write(9, 3, " illetve", label);
  screen.write(11, 3, "számla sorszámtartománya:"_cp, label);
  screen.write(11, 35, "-", label);
}

void add_date(ui::Form& form, int row, int col, Date& date, std::function<bool()> valid = {}) {
  ui::FormField field;
  field.row = row;
  field.col = col;
  field.var = ui::bind_date(date);
  field.valid = std::move(valid);
  field.reader = ui::calendar_reader();
  form.add(std::move(field));
}

// False when the user left the dialog.
bool read_dialog(session::Session& s, Request& r) {
  term::Screen& screen = s.kit.screen();
  const term::ColorSet colors = screen.colors();
  screen.set_colors(s.screen().SZING.set);
  ui::Form form(s.kit, "AHEASZ");
  // The file is named after the export date: an empty one would name none.
  add_date(form, 4, 18, r.exported,
           [&s, &r] { return !r.exported.empty() || master::refuse(s, master::kEmptyField); });
  add_date(form, 7, 33, r.first,
           [&s, &r] { return first_date_ok(r.first) || master::refuse(s, master::kEmptyField); });
  add_date(form, 7, 44, r.last, [&s, &r] {
    if (r.last.empty()) return master::refuse(s, master::kEmptyField);
    return last_date_ok(r.first, r.last) ||
           master::refuse(s, "A záró dátum nem lehet a kezdő előtt!"_cp);
  });
  form.add(11, 29, ui::bind_text(r.first_number), "@K! X99999", [&r] {
    r.first_number = invoice::right_justified(r.first_number);
    return true;
  });
  form.add(11, 36, ui::bind_text(r.last_number), "@K! X99999", [&s, &r] {
    r.last_number = invoice::right_justified(r.last_number);
    return last_number_ok(r.first_number, r.last_number) ||
           master::refuse(s, "A záró számlaszám nem lehet a kezdő előtt!"_cp);
  });
  const bool left = ui::READE(form);
  screen.set_colors(colors);
  return !left;
}

AeaVatCodes vat_codes(const session::ValueLists& lists) {
  std::vector<std::string> codes;
  for (const session::VatKey& key : lists.vat_keys) codes.emplace_back(online::vat_code(key));
  return AeaVatCodes(std::move(codes), lists.NAFASZ);
}

std::string file_name(Date exported) {
  char name[16];
  std::snprintf(name, sizeof name, "aea%02d%02d.xml", exported.month(), exported.day());
  return name;
}

// The document, the running count shown at the bottom row as it grows.
std::string document_of(session::Session& s, const Request& r,
                        const std::vector<std::uint32_t>& records) {
  const AeaHead head{r.exported, r.first, r.last, r.first_number, r.last_number};
  AeaDocument document(head, static_cast<long>(records.size()), issuer_of(s.company),
                       vat_codes(s.lists));
  Decimal count;
  for (const std::uint32_t recno : records) {
    count += Decimal(1);
    s.kit.screen().write(s.screen().MXS, kCountCol, format(count, "99999"));
    s.kit.console().refresh();
    document.add(read_invoice(s.data, recno));
  }
  return document.finish();
}

void show(session::Session& s, std::string title, std::vector<report::PagerLine> lines) {
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  report::Pager(s.kit.console(), std::move(title), std::move(lines)).run();
  screen.restore(saved);
}

void refuse(session::Session& s, const report::XmlVerdict& verdict, std::string_view document,
            const std::string& name) {
  s.kit.ALU("Hibás XML! Az export nem készült el."_cp);
  std::vector<report::PagerLine> messages;
  for (const std::string& message : verdict.messages) messages.push_back({message});
  show(s, std::string("XML ellenőrzés: "_cp) + name, std::move(messages));
  show(s, name, report::pager_lines(document));
}

// Written beside its place and renamed there, so the file is never seen
// half-written, and an earlier export of the day is replaced whole. The
// file is the user's to copy and hand over: it gets the permissions of any
// new file, not the private ones of the temporary file it was.
void write_export(const fs::path& file, std::string_view document) {
  const fs::path written = write_new_file(file.parent_path(), "aea", ".tmp", document);
  std::error_code ec;
  give_ordinary_permissions(written, ec);
  if (!ec) fs::rename(written, file, ec);
  if (ec) {
    fs::remove(written);
    throw std::system_error(ec, path_utf8(file));
  }
}

// The file's full name; when the row is too narrow for it, the directory is
// cut from the left, so that the name itself always shows.
std::string closing_message(const fs::path& file, int width) {
  const std::string head("AhEAsz fájl: "_cp);
  std::string name = utf8_to_cp852(path_utf8(file), true);
  const std::size_t room = static_cast<std::size_t>(width) - head.size();
  if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
  return head + name;
}

}  // namespace

void AHEASZ(session::Session& s) {
  session::CallLevel level("AHEASZ");
  Request r;
  r.exported = s.KDATE();
  draw_dialog(s);
  if (!read_dialog(s, r)) return;
  const AeaSelection selection{r.first, r.last, r.first_number, r.last_number};
  const std::vector<std::uint32_t> records = selected_invoices(s.data, selection);
  if (records.empty()) {
    s.kit.ALU("Az időszakban nincs számla, fájl nem készült."_cp);
    return;
  }
  const std::string document = document_of(s, r, records);
  const std::string name = file_name(r.exported);
  const report::XmlVerdict verdict =
      report::check_against(session::map_path(s.paths, kSchemaFile), document);
  if (!verdict.valid) {
    refuse(s, verdict, document, name);
    return;
  }
  const fs::path file = s.paths.year / name;
  try {
    write_export(file, document);
  } catch (const std::system_error& e) {
    s.kit.ALU(std::string("A fájl nem írható: "_cp) + utf8_to_cp852(e.what(), true));
    return;
  }
  s.kit.ALU(closing_message(file, s.screen().MXO + 1));
}

}  // namespace dz::excise
