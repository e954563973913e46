#include "online/osaxml.h"

#include <string>
#include <system_error>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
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

void refuse(session::Session& s, const SchemaVerdict& verdict, std::string_view document,
            std::string_view SZAMSZAM) {
  s.kit.ALU("Hibás XML!  Így nem tárolható a számla."_cp);
  std::vector<report::PagerLine> messages;
  for (const std::string& message : verdict.messages) messages.push_back({message});
  const std::string name = "sz" + std::string(SZAMSZAM) + ".xml";
  show(s, std::string("XML ellenőrzés: "_cp) + name, std::move(messages));
  show(s, name, report::pager_lines(document));
}

}  // namespace

bool OSAXML(session::Session& s, int N, std::span<const Decimal> AFAKODO) {
  session::CallLevel level("OSAXML");
  const InvoiceData invoice = invoice_in_entry(s, N, AFAKODO);
  const std::string document = invoice_data_document(invoice, s.company, s.lists);
  const SchemaVerdict verdict = checked(s, document);
  if (!verdict.valid) {
    refuse(s, verdict, document, invoice.SZAMSZAM);
    return false;
  }
  try {
    store_document(XMLKNYV(s.paths), invoice.SZAMSZAM, document);
  } catch (const std::system_error& e) {
    s.kit.ALU(std::string("Az XML nem tárolható: "_cp) + utf8_to_cp852(e.what(), true));
    return false;
  }
  s.identity.TAROLXML = TAROLXML(invoice.SZAMSZAM);
  return true;
}

}  // namespace dz::online
