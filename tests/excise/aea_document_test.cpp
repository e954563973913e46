// The tax-audit export document, built from invoices made here and checked
// against the authority's published 2013 schema in every case: the element
// each invoice of a table gets, the amounts of its lines and summary, the
// escaping of names, and the file's CR LF line ends.
#include "excise/aea_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "report/xml_schema.h"

namespace dz::excise {
namespace {

namespace fs = std::filesystem;

// The DUREZEZI_SHARED environment variable overrides the location. Without it, the path is taken
// relative to this source file, three directories up and then into shared.
fs::path schema_file() {
  const char* shared = std::getenv("DUREZEZI_SHARED");
  const fs::path dir =
      shared ? fs::path(shared) : fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "shared";
  return dir / "schemas" / "aea2013" / "szamla.xsd";
}

// Codes keep their stored two-character form with the trailing blank, which the case for code 5
// depends on. The second argument is a comma-delimited list of codes.
AeaVatCodes year_codes() {
  return AeaVatCodes({"27", "18", "5 ", "0 ", "MN", "AJ"}, ",5 ,18,27,");
}

// The street arrives as UTF-8 and is converted, because the document's address fields hold CP852
// text like the rest of the data.
AeaAddress town_address(std::string_view utf8_street) {
  AeaAddress a;
  a.IRSZAM = "3895";
  a.HELYSEG = "Gönc"_cp;
  a.UTCA = utf8_to_cp852(utf8_street);
  return a;
}

AeaIssuer distillery() {
  AeaIssuer c;
  c.CEGADO = "12345676213";
  c.CEGN = std::string("Gönci Pálinkafőző Kft."_cp);
  c.address = town_address("Kossuth utca 1.");
  c.address.KOZTERJ = "utca";
  c.address.HAZSZAM = "1";
  return c;
}

// Quantity may be negative, as the storno case and the reversing item line use. Each line has the
// same name and the unit "l".
AeaLine line(std::string_view code, int quantity, int price) {
  AeaLine l;
  l.name = std::string("Bérfőzési díj"_cp);
  l.MENNYI = Decimal(quantity);
  l.AR = Decimal(price);
  l.ME = "l";
  l.AFAKULCS = code;
  return l;
}

// The amounts of each line are computed before the lines are moved into the invoice. Only lines
// whose line_amounts report a percentage add their net to the column chosen by rate(). For
// line("27", 3, 1000), 3000 goes into the column of code "27".
AeaInvoice invoice_of(std::vector<AeaLine> lines) {
  AeaInvoice inv;
  inv.SZAMSZAM = "A00001";
  inv.TIPUS = "V ";
  inv.KIBDAT = *Date::from_ymd(2024, 1, 15);
  inv.TELJDAT = inv.KIBDAT;
  inv.customer.name = std::string("Kiss János"_cp);
  inv.customer.address = town_address("Petőfi");
  inv.customer.address.KOZTERJ = "utca";
  for (const AeaLine& l : lines) {
    const AeaLineAmounts a = line_amounts(l, year_codes());
    if (a.percentage) inv.rate_columns[year_codes().rate(l.AFAKULCS)] += a.net;
  }
  inv.lines = std::move(lines);
  return inv;
}

// The head holds the export date, the first and last day of the period, and two empty strings. The
// document is written to the stream, and the string is read only after finish.
std::string document_of(const AeaInvoice& invoice, AeaIssuer issuer = distillery()) {
  const AeaHead head{*Date::from_ymd(2024, 1, 7), *Date::from_ymd(2024, 1, 1),
                     *Date::from_ymd(2024, 1, 31), "", ""};
  std::ostringstream out;
  AeaDocument document(head, 1, std::move(issuer), year_codes(), out);
  document.add(invoice);
  document.finish();
  return out.str();
}

// All validator messages are joined and printed together with the document, so a failure shows
// both.
void expect_valid(const std::string& document) {
  const report::XmlVerdict verdict = report::check_against(schema_file(), document);
  std::string messages;
  for (const std::string& m : verdict.messages) messages += m + "\n";
  EXPECT_TRUE(verdict.valid) << messages << document;
}

struct Case {
  const char* what;
  AeaInvoice invoice;
  AeaIssuer issuer;
  // Text that must occur in the unindented document, with CR LF kept so neighbouring elements can
  // be matched together.
  std::vector<std::string> present;  // UTF-8, without indentation
  // Text that must not occur anywhere in the document.
  std::vector<std::string> absent;
};

std::vector<Case> cases() {
  std::vector<Case> c;
  // 3 × 1000 gives a net of 3000, and 27 percent of it gives 810, so the gross is 3810. With a
  // single line, the summary rows repeat the line's figures.
  c.push_back({"3 × 1000 at 27: the line and its summary row",
               invoice_of({line("27", 3, 1000)}),
               distillery(),
               {"<nettoar>3000</nettoar>\r\n", "<adokulcs>27</adokulcs>",
                "<adoertek>810</adoertek>", "<bruttoar>3810</bruttoar>",
                "<nettoarossz>3000</nettoarossz>", "<afaertekossz>810</afaertekossz>",
                "<bruttoarossz>3810</bruttoarossz>", "<szlatipus>1</szlatipus>",
                "<export_szla_db>1</export_szla_db>", "<kezdo_szla_szam> </kezdo_szla_szam>"},
               {"<adoment_hiv>", "<modosito_szla>"}});
  // 5 percent of 1234 is 61.70 on the line. The summary row carries 62, its rounded value.
  c.push_back({"code 5 is written as stored, with its blank",
               invoice_of({line("5 ", 1, 1234)}),
               distillery(),
               {"<adokulcs>5 </adokulcs>", "<adoertek>61.70</adoertek>",
                "<adokulcs>5 </adokulcs>\r\n<adoertek>62</adoertek>"},
               {}});
  // Nets of 2 × 500 = 1000 and 100 give a gross total of 1100. Neither MN nor AJ may appear as a
  // rate; both are written as 0.
  c.push_back(
      {"exempt only: the clause, no rate on the line, 0 in the summary",
       invoice_of({line("MN", 2, 500), line("AJ", 1, 100)}),
       distillery(),
       {"<adoment_hiv>1</adoment_hiv>",
        "<nettoar>1000</nettoar>\r\n<adokulcs>0</adokulcs>\r\n<adoertek>0</adoertek>",
        "<nettoar>100</nettoar>\r\n<adokulcs>0</adokulcs>", "<bruttoarossz>1100</bruttoarossz>"},
       {"<adokulcs>MN", "<adokulcs>AJ"}});
  {
    // A negative quantity makes every amount negative, so the gross total is -3810. TIPUS "VU"
    // yields szlatipus 4, and HSBSZAM becomes eredeti_sorszam.
    AeaInvoice storno = invoice_of({line("27", -3, 1000)});
    storno.SZAMSZAM = "A00006";
    storno.TIPUS = "VU";
    storno.HSBSZAM = "A00001";
    storno.TELJDAT = Date();  // a storno is not performed: the issue date stands in
    c.push_back({"storno",
                 storno,
                 distillery(),
                 {"<szlatipus>4</szlatipus>",
                  "<modosito_szla>\r\n<eredeti_sorszam>A00001</eredeti_sorszam>",
                  "<teljdatum>2024-01-15</teljdatum>", "<bruttoarossz>-3810</bruttoarossz>"},
                 {}});
  }
  {
    // Floor and door are set while the staircase is left empty, so no lepcsohaz element may be
    // written.
    AeaInvoice floor = invoice_of({line("27", 1, 100)});
    floor.customer.address.EM = "2";
    floor.customer.address.AJTO = "5";
    c.push_back({"a floor without a staircase",
                 floor,
                 distillery(),
                 {"<szint>2</szint>\r\n<ajto>5</ajto>"},
                 {"<lepcsohaz>"}});
  }
  {
    // Setting CEVALL and CEVNEVE turns on the sole-trader elements. The absent "<e_v_" guards
    // their spelling.
    AeaIssuer sole = distillery();
    sole.CEVALL = "ES123456";
    sole.CEVNEVE = std::string("Kovács Péter"_cp);
    c.push_back(
        {"a sole trader's issuer elements, named as the schema names them",
         invoice_of({line("27", 1, 100)}),
         sole,
         {"<egyeni_vallalkozo>1</egyeni_vallalkozo>",
          "<ev_nyilv_tart_szam>ES123456</ev_nyilv_tart_szam>", "<ev_neve>Kovács Péter</ev_neve>"},
         {"<e_v_"}});
  }
  {
    // Both the customer's name and a line's name must have &, < and > escaped.
    AeaInvoice named = invoice_of({line("27", 1, 100)});
    named.customer.name = "Kiss & Fia <Bt>";
    named.lines[0].name = "Szilva & B";
    c.push_back({"names with & and <",
                 named,
                 distillery(),
                 {"<nev>Kiss &amp; Fia &lt;Bt&gt;</nev>", "Szilva &amp; B</termeknev>"},
                 {}});
  }
  {
    // Each item flag is set on both lines. The emptied unit is written as a single blank, and KSH
    // and KSHKOD are joined with a space.
    AeaInvoice item = invoice_of({line("27", 2, 100), line("27", -1, 100)});
    for (AeaLine& l : item.lines) {
      l.advance = true;
      l.intermediated = true;
      l.KSH = "Vtsz";
      l.KSHKOD = "2208";
    }
    item.lines[1].ME.clear();
    item.reverse_charge = true;
    AeaIssuer small = distillery();
    small.small_taxpayer = small.cash_accounting = true;
    c.push_back(
        {"item and company flags",
         item,
         small,
         {"<eloleg>2</eloleg>", "<eloleg>1</eloleg>", "<besorszam>Vtsz 2208</besorszam>",
          "<kozv_szolgaltatas>1</kozv_szolgaltatas>", "<mertekegys> </mertekegys>",
          "<kisadozo>1</kisadozo>", "<penzforgelsz>1</penzforgelsz>", "<ford_ado>1</ford_ado>"},
         {}});
  }
  return c;
}

// The document without its indentation, so the cases can name neighbours.
std::string unindented(const std::string& document) {
  std::string out;
  bool line_start = true;
  for (char ch : document) {
    if (line_start && ch == ' ') continue;
    line_start = ch == '\n';
    out += ch;
  }
  return out;
}

// Each case must pass the schema first and then carry its expected text in the unindented
// document.
TEST(AeaDocumentTest, EachCaseValidatesAndCarriesItsElements) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::string document = document_of(c.invoice, c.issuer);
    expect_valid(document);
    const std::string flat = unindented(document);
    for (const std::string& text : c.present) EXPECT_NE(flat.find(text), std::string::npos) << text;
    for (const std::string& text : c.absent) EXPECT_EQ(flat.find(text), std::string::npos) << text;
  }
}

// Every LF in the document must follow a CR. The element check also fixes the indentation at four
// spaces for fejlec and six for the element inside it.
TEST(AeaDocumentTest, LinesEndInCrLfAndElementsAreIndentedByDepth) {
  const std::string document = document_of(invoice_of({line("27", 3, 1000)}));
  EXPECT_TRUE(document.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<szamlak "));
  for (std::size_t at = document.find('\n'); at != std::string::npos;
       at = document.find('\n', at + 1))
    ASSERT_EQ(document[at - 1], '\r') << at;
  EXPECT_NE(document.find("\r\n    <fejlec>\r\n      <szlasorszam>A00001</szlasorszam>"),
            std::string::npos);
}

// With the street emptied, the schema refuses the document, and the first message names the
// element it refused.
TEST(AeaDocumentTest, SchemaRefusesAnEmptyStreetAndSaysWhere) {
  AeaInvoice invoice = invoice_of({line("27", 1, 100)});
  invoice.customer.address.UTCA.clear();
  const report::XmlVerdict verdict = report::check_against(schema_file(), document_of(invoice));
  EXPECT_FALSE(verdict.valid);
  ASSERT_FALSE(verdict.messages.empty());
  EXPECT_NE(verdict.messages.front().find("kozterulet_neve"), std::string::npos)
      << verdict.messages.front();
}

// An unreadable schema yields an invalid verdict naming the path, rather than an exception.
TEST(AeaDocumentTest, MissingSchemaIsAnInvalidVerdictNamingTheFile) {
  const report::XmlVerdict verdict =
      report::check_against("no-such-dir/szamla.xsd", document_of(invoice_of({line("27", 1, 1)})));
  EXPECT_FALSE(verdict.valid);
  ASSERT_FALSE(verdict.messages.empty());
  EXPECT_NE(verdict.messages.front().find("no-such-dir/szamla.xsd"), std::string::npos);
}

}  // namespace
}  // namespace dz::excise
