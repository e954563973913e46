/*
 * Writes the tax-audit export as XML, one szamla element per invoice. The constructor opens the
 * root and writes the export's counts and ranges, each add then writes a whole invoice (header,
 * issuer, customer, lines, clauses, summary) in the schema's order, and finish ends the document.
 * The issuer and VAT codes given at construction serve every invoice, and blank optional values
 * are left out rather than written empty.
 */
#include "excise/aea_document.h"

#include "core/text.h"
#include "online/xml_values.h"
#include "report/xml_writer.h"

namespace dz::excise {

namespace {

using online::DTOX;
using online::XTRA;
using report::XmlWriter;

// An optional element: left out when its value is blank.
void optional(XmlWriter& w, std::string_view name, std::string_view value) {
  // Blank means blank after trimming, so an all-space field is left out too.
  if (!trim(value).empty()) w.element(name, value);
}

// A flag of the schema: "1" when set, left out otherwise.
void flag(XmlWriter& w, std::string_view name, bool set) {
  if (set) w.element(name, "1");
}

// A range end: a single blank when none was given.
std::string number_or_blank(std::string_view number) {
  const std::string_view cut = trim_right(number);
  // Trailing spaces are cut, and a range end that is all blank is written as a single space, not
  // as an empty element.
  return cut.empty() ? std::string(" ") : std::string(cut);
}

void address(XmlWriter& w, const AeaAddress& a) {
  w.start("cim");
  w.element("iranyitoszam", a.IRSZAM);
  w.element("telepules", a.HELYSEG);
  optional(w, "kerulet", a.KERUL);
  w.element("kozterulet_neve", a.UTCA);
  optional(w, "kozterulet_jellege", a.KOZTERJ);
  optional(w, "hazszam", a.HAZSZAM);
  optional(w, "epulet", a.EPUL);
  optional(w, "lepcsohaz", a.LEP);
  optional(w, "szint", a.EM);
  optional(w, "ajto", a.AJTO);
  w.end();
}

// The schema's date type has no empty value; a blank delivery date means
// delivery on the issue date, which the schema's own reading of the element
// is (the delivery date when it differs from the issue date).
Date delivery_date(const AeaInvoice& invoice) {
  return invoice.TELJDAT.empty() ? invoice.KIBDAT : invoice.TELJDAT;
}

}  // namespace

// The invoice count is written before any invoice, so the caller must know it before the first
// add.
AeaDocument::AeaDocument(const AeaHead& head, long count, AeaIssuer issuer, AeaVatCodes codes,
                         std::ostream& out)
    : w_(std::make_unique<XmlWriter>(out, true)),
      issuer_(std::move(issuer)),
      codes_(std::move(codes)) {
  XmlWriter& w = *w_;
  w.start("szamlak");
  w.attribute("xmlns", kAeaNamespace);
  w.attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  w.element("export_datuma", DTOX(head.exported));
  w.element("export_szla_db", std::to_string(count));
  w.element("kezdo_ido", DTOX(head.first));
  w.element("zaro_ido", DTOX(head.last));
  w.element("kezdo_szla_szam", number_or_blank(head.first_number));
  // The constructor leaves szamlak open; each add closes only its own szamla, and finish follows
  // the last add.
  w.element("zaro_szla_szam", number_or_blank(head.last_number));
}

AeaDocument::~AeaDocument() = default;

void AeaDocument::add(const AeaInvoice& invoice) {
  XmlWriter& w = *w_;
  w.start("szamla");
  w.start("fejlec");
  w.element("szlasorszam", invoice.SZAMSZAM);
  // The type is "4" when the trimmed TIPUS ends in U, and "1" for every other type.
  w.element("szlatipus", trim_right(invoice.TIPUS).ends_with('U') ? "4" : "1");
  w.element("szladatum", DTOX(invoice.KIBDAT));
  w.element("teljdatum", DTOX(delivery_date(invoice)));
  w.end();
  issuer();
  customer(invoice.customer);
  for (const AeaLine& l : invoice.lines) line(l);
  // The modifying-invoice block is written only for an invoice that names an original number.
  if (!invoice.HSBSZAM.empty()) {
    w.start("modosito_szla");
    optional(w, "eredeti_sorszam", invoice.HSBSZAM);
    w.end();
  }
  clauses(invoice);
  summary(invoice);
  w.end();
}

void AeaDocument::finish() {
  w_->finish();
}

void AeaDocument::issuer() {
  XmlWriter& w = *w_;
  const AeaIssuer& c = issuer_;
  w.start("szamlakibocsato");
  w.element("adoszam", c.CEGADO);
  optional(w, "kozadoszam", c.CKOZA);
  flag(w, "kisadozo", c.small_taxpayer);
  w.element("nev", c.CEGN);
  address(w, c.address);
  // The sole-trader flag and the registration number both come from CEVALL, so the flag is set
  // exactly when a number is written.
  flag(w, "egyeni_vallalkozo", !trim(c.CEVALL).empty());
  optional(w, "ev_nyilv_tart_szam", c.CEVALL);
  optional(w, "ev_neve", c.CEVNEVE);
  w.end();
}

void AeaDocument::customer(const AeaCustomer& c) {
  XmlWriter& w = *w_;
  w.start("vevo");
  optional(w, "adoszam", c.ADOSZAM);
  optional(w, "kozadoszam", c.KADOSZAM);
  w.element("nev", c.name);
  address(w, c.address);
  w.end();
}

void AeaDocument::line(const AeaLine& l) {
  XmlWriter& w = *w_;
  const AeaLineAmounts a = line_amounts(l, codes_);
  w.start("termek_szolgaltatas_tetelek");
  w.element("termeknev", l.name);
  // Only advance lines get eloleg: "1" when the quantity or the price is negative (MENNYI -1 gives
  // "1"), otherwise "2".
  if (l.advance) w.element("eloleg", l.MENNYI.is_negative() || l.AR.is_negative() ? "1" : "2");
  // With both codes blank the joined text is a single space, which trims to empty, so the element
  // is left out.
  optional(w, "besorszam", l.KSH + " " + l.KSHKOD);
  w.element("menny", XTRA(l.MENNYI));
  // A line with no unit gets a single blank, since the element cannot be left out.
  w.element("mertekegys", l.ME.empty() ? std::string(" ") : l.ME);
  flag(w, "kozv_szolgaltatas", l.intermediated);
  w.element("nettoar", XTRA(a.net));
  w.element("nettoegysar", XTRA(l.AR));
  // The rate and VAT are written only for percentage codes; for other codes the gross equals the
  // net.
  if (a.percentage) {
    w.element("adokulcs", l.AFAKULCS);
    w.element("adoertek", XTRA(a.vat));
  }
  w.element("bruttoar", XTRA(a.gross));
  w.end();
}

void AeaDocument::clauses(const AeaInvoice& invoice) {
  XmlWriter& w = *w_;
  w.start("zaradekok");
  flag(w, "penzforgelsz", issuer_.cash_accounting);
  flag(w, "ford_ado", invoice.reverse_charge);
  flag(w, "adoment_hiv", has_exempt_line(invoice, codes_));
  w.end();
}

void AeaDocument::summary(const AeaInvoice& invoice) {
  XmlWriter& w = *w_;
  Decimal net, vat, gross;
  w.start("osszesites");
  // The grand totals add up the rows as rounded to whole forints, so they match the rows shown
  // above them.
  for (const AeaVatRow& row : vat_rows(invoice, codes_)) {
    w.start("afarovat");
    w.element("nettoar", XTRA(row.net));
    w.element("adokulcs", row.code);
    w.element("adoertek", XTRA(row.vat));
    w.element("bruttoar", XTRA(row.gross));
    w.end();
    net += row.net;
    vat += row.vat;
    gross += row.gross;
  }
  w.start("vegosszeg");
  w.element("nettoarossz", XTRA(net));
  w.element("afaertekossz", XTRA(vat));
  w.element("bruttoarossz", XTRA(gross));
  w.end();
  w.end();
}

}  // namespace dz::excise
