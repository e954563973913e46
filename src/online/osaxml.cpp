#include "online/osaxml.h"

#include <string>
#include <system_error>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "online/entry_invoice.h"
#include "online/invoice_document.h"
#include "online/outside_validator.h"
#include "online/schema_check.h"
#include "online/stored_document.h"
#include "report/pager.h"
#include "session/session_error.h"

namespace dz::online {

namespace {

namespace fs = std::filesystem;
using data::szamla;

SchemaVerdict checked(session::Session& s, std::string_view document) {
  // The sender's directory, where the set-up installs the schemas.
  const fs::path osa = session::map_path(s.paths, "\\VELORIN\\OSA");
  try {
    if (s.settings.validator.empty()) return check_with_schemas(osa, document);
    return check_with_program(session::Settings::program_file(s.paths.root, s.settings.validator),
                              osa, document, s.data.workstation);
  } catch (const std::system_error& e) {
    return {false, {utf8_to_cp852(e.what(), true)}};
  }
}

void show(session::Session& s, std::string title, std::vector<report::PagerLine> lines) {
  term::Screen& screen = s.kit.console().screen();
  const term::ScreenArea saved = screen.save();
  report::Pager(s.kit.console(), std::move(title), std::move(lines)).run();
  screen.restore(saved);
}

}  // namespace

InvoiceDocument build_and_store(const InvoiceData& invoice, const session::Company& company,
                                const session::ValueLists& lists, const DocumentCheck& check,
                                const fs::path& folder) {
  InvoiceDocument d;
  d.SZAMSZAM = invoice.SZAMSZAM;
  d.document = invoice_data_document(invoice, company, lists);
  d.verdict = check(d.document);
  if (!d.verdict.valid) return d;
  try {
    store_document(folder, d.SZAMSZAM, d.document);
  } catch (const std::system_error& e) {
    d.error = utf8_to_cp852(e.what(), true);
  }
  return d;
}

InvoiceDocument build_and_store(session::Session& s, int N, std::span<const Decimal> AFAKODO) {
  const InvoiceDocument d = build_and_store(
      invoice_in_entry(s, N, AFAKODO), s.company, s.lists,
      [&s](std::string_view document) { return checked(s, document); }, XMLKNYV(s.paths));
  if (d.stored()) s.identity.TAROLXML = TAROLXML(d.SZAMSZAM);
  return d;
}

InvoiceDocument build_and_check(session::Session& s, int N, std::span<const Decimal> AFAKODO) {
  InvoiceDocument d;
  d.SZAMSZAM = s.buffer()[szamla::SZAMSZAM];
  d.document = invoice_data_document(invoice_in_entry(s, N, AFAKODO), s.company, s.lists);
  d.verdict = checked(s, d.document);
  return d;
}

void tell_not_stored(session::Session& s, const InvoiceDocument& d) {
  if (!d.error.empty()) {
    s.kit.ALU(std::string("Az XML nem tárolható: "_cp) + d.error);
    return;
  }
  s.kit.ALU("Hibás XML!  Így nem tárolható a számla."_cp);
  std::vector<report::PagerLine> messages;
  for (const std::string& message : d.verdict.messages) messages.push_back({message});
  const std::string name = "sz" + std::string(d.SZAMSZAM) + ".xml";
  show(s, std::string("XML ellenőrzés: "_cp) + name, std::move(messages));
  show(s, name, report::pager_lines(d.document));
}

bool OSAXML(session::Session& s, int N, std::span<const Decimal> AFAKODO) {
  session::CallLevel level("OSAXML");
  const InvoiceDocument d = build_and_store(s, N, AFAKODO);
  if (!d.stored()) tell_not_stored(s, d);
  return d.stored();
}

}  // namespace dz::online
