#include "excise/aheasz.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/cp852.h"
#include "core/new_file.h"
#include "core/picture.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "excise/aea_document.h"
#include "excise/aea_gap_list.h"
#include "excise/aea_reading.h"
#include "invoice/invoice_numbers.h"
#include "master/field_checks.h"
#include "master/record_form.h"
#include "online/vat_rate.h"
#include "report/pager.h"
#include "report/xml_schema.h"
#include "session/session_error.h"
#include "ui/form.h"
#include "ui/progress.h"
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

// Where the document is written until the schema has passed it: beside its
// place, under a name no other workstation's export of the day takes.
fs::path beside(const fs::path& file) {
  std::random_device random;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  return fs::path(file).concat(suffix);
}

void show_count(session::Session& s, long count) {
  s.kit.screen().write(s.screen().MXS, kCountCol, format(Decimal(count), "99999"));
  s.kit.console().refresh();
}

// The document written into `written`, the running count shown at the
// bottom row as it grows. An invoice the schema would refuse stops the
// writing; the rest are still read, so that every gap is listed at once.
std::vector<AeaGap> write_document(session::Session& s, const Request& r,
                                   const std::vector<std::uint32_t>& records,
                                   const fs::path& written) {
  std::ofstream out(written, std::ios::binary | std::ios::trunc);
  if (!out) throw std::system_error(errno, std::generic_category(), path_utf8(written));
  const AeaHead head{r.exported, r.first, r.last, r.first_number, r.last_number};
  AeaDocument document(head, static_cast<long>(records.size()), issuer_of(s.company),
                       vat_codes(s.lists), out);
  std::vector<AeaGap> gaps;
  long count = 0;
  for (const std::uint32_t recno : records) {
    show_count(s, ++count);
    const AeaInvoice invoice = read_invoice(s.data, recno);
    std::vector<AeaGap> found = gaps_of(invoice);
    if (gaps.empty() && found.empty()) document.add(invoice);
    gaps.insert(gaps.end(), found.begin(), found.end());
  }
  if (!gaps.empty()) return gaps;
  document.finish();
  out.close();
  if (!out) throw std::system_error(EIO, std::generic_category(), path_utf8(written));
  return gaps;
}

void show(session::Session& s, std::string title, std::vector<report::PagerLine> lines) {
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  report::Pager(s.kit.console(), std::move(title), std::move(lines)).run();
  screen.restore(saved);
}

void refuse(session::Session& s, const report::XmlVerdict& verdict, const fs::path& written,
            const std::string& name) {
  s.kit.ALU("Hibás XML! Az export nem készült el."_cp);
  std::vector<report::PagerLine> messages;
  for (const std::string& message : verdict.messages) messages.push_back({message});
  show(s, std::string("XML ellenőrzés: "_cp) + name, std::move(messages));
  const term::ScreenArea saved = s.kit.screen().save();
  report::page_file(s.kit.console(), written);
  s.kit.screen().restore(saved);
}

// The file is the user's to copy and hand over: it gets the permissions of
// any new file, not the private ones of the temporary file it was. The
// rename replaces an earlier export of the day whole, so the file is never
// seen half-written.
void put_in_place(const fs::path& written, const fs::path& file) {
  std::error_code ec;
  give_ordinary_permissions(written, ec);
  if (!ec) fs::rename(written, file, ec);
  if (ec) throw std::system_error(ec, path_utf8(file));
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
  const std::string name = file_name(r.exported);
  const fs::path file = s.paths.year / name;
  const fs::path written = beside(file);
  // Nothing but the finished, checked file may stay behind, whatever ends
  // the run.
  struct Remove {
    const fs::path& path;
    ~Remove() {
      std::error_code ec;
      fs::remove(path, ec);
    }
  } remove_written{written};
  try {
    const std::vector<AeaGap> gaps = write_document(s, r, records, written);
    ui::end_progress(s.kit);
    if (!gaps.empty()) {
      show_gaps(s, gaps);
      return;
    }
    const long total = static_cast<long>(records.size());
    const report::XmlVerdict verdict = report::check_file_against(
        session::map_path(s.paths, kSchemaFile), written,
        {"szamla",
         [&s, total](long done) { ui::show_progress(s.kit, "XML ellenőrzés:"_cp, done, total); }});
    ui::end_progress(s.kit);
    if (!verdict.valid) {
      refuse(s, verdict, written, name);
      return;
    }
    put_in_place(written, file);
  } catch (const std::runtime_error& e) {
    s.kit.ALU(std::string("A fájl nem írható: "_cp) + utf8_to_cp852(e.what(), true));
    return;
  }
  s.kit.ALU(closing_message(file, s.screen().MXO + 1));
}

}  // namespace dz::excise
