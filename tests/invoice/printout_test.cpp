// The invoice printout against print files reviewed line by line: one
// invoice for each kind of row the layout has, read as the printer prints
// it, and for one of them every printer code in its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp852.h"
#include "invoice/invoice_printout.h"
#include "report/routing.h"
#include "support/file_bytes.h"
#include "support/golden.h"
#include "support/linux_only.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace dz::invoice {
namespace {

using namespace dz::testing;

Decimal d(std::string_view text) {
  return *Decimal::parse(text);
}
Date day(std::string_view text) {
  return *Date::parse(text);
}

const std::vector<std::string> kKeys = {
    std::string("MN Mentes"), std::string("0  0 %-os"), std::string("5  5 %-os ÁFA"_cp),
    std::string("18 18 %-os ÁFA"_cp), std::string("27 27 %-os ÁFA"_cp)};

session::Company plain_company() {
  session::Company c;
  c.CEGN = "Gyümölcs Szeszfőzde Kft."_cp;
  c.CEGHELY = "Gönc"_cp;
  c.CEGUT = "Fő utca 12."_cp;
  c.CEGIRSZAM = "3895";
  c.CEGADO = "12345678224";
  return c;
}

session::Company full_company() {
  session::Company c = plain_company();
  c.TIR = "3896";
  c.TH = "Telkibánya"_cp;
  c.TU = "Ságvári út 3."_cp;
  c.CEVALL = "ES-123456";
  c.CBANKSZLA = "1177301611111018";
  c.CEGBANK = "OTP Bank";
  c.CSWI = "OTPVHUHB";
  c.CIBAN = "HU42";
  c.CTEL = "46/388-123";
  c.CKISAD = "I";
  c.CPFELSZ = "I";
  return c;
}

PrintedCustomer home_customer() {
  PrintedCustomer v;
  v.code = "3001";
  v.name = "Kelemen Péter"_cp;
  v.place = "Gönc"_cp;
  v.street = "Kossuth Lajos utca 12. 3/4";
  v.postcode = "3895";
  v.tax_id = "8123456786";
  return v;
}

PrintedLine line(std::string_view code, std::string_view name, std::string_view quantity,
                 std::string_view price) {
  PrintedLine l;
  l.classification = "SZJ 55.11.1";
  l.name1 = name;
  l.unit = "db";
  l.vat_code = std::string(code);
  l.quantity = d(quantity);
  l.price = d(price);
  l.value = (l.quantity * l.price).round(2);
  return l;
}

// The invoice's key totals, net and gross from its lines, as entry adds them up.
PrintedInvoice invoice_of(std::vector<PrintedLine> lines) {
  PrintedInvoice inv;
  inv.number = "000042";
  inv.type = "V ";
  inv.payment = 'A';
  inv.payment_text = " átutalás"_cp;
  inv.performed = inv.issued = day("2024.03.15");
  inv.due = day("2024.03.23");
  inv.customer = home_customer();
  inv.lines = std::move(lines);
  for (const std::string& k : kKeys) {
    Decimal net;
    for (const PrintedLine& l : inv.lines)
      if (k.starts_with(l.vat_code)) net += l.value;
    inv.keys.push_back({k, net});
    const int rate = printed_rate(",5 ,18,27,", k.substr(0, 2));
    inv.gross += net.round(0) + (net * Decimal(rate) / 100).round(0);
  }
  return inv;
}

struct Case {
  const char* golden;
  PrintedInvoice invoice;
  session::Company company = plain_company();
  std::string year = "2024";
  int first = 1, last = 1;
};

Case two_rates() {
  Case c{"sznyom_two_rates.txt", invoice_of({line("27", "Bérfőzés díja"_cp, "2", "1500"),
                                             line("5 ", "Gyümölcs átvétel"_cp, "3", "200.50")})};
  c.invoice.reference = "SZ-0012/2024";
  return c;
}

Case one_rate() {
  return {"sznyom_one_rate.txt", invoice_of({line("27", "Tárolás"_cp, "1", "100.40"),
                                             line("27", "Palackozás"_cp, "1", "100.40")})};
}

Case storno() {
  Case c{"sznyom_storno.txt", invoice_of({line("27", "Bérfőzés díja"_cp, "-2", "1500"),
                                          line("5 ", "Gyümölcs átvétel"_cp, "-3", "200.50")})};
  c.invoice.type = "VU";
  c.invoice.original = "000041";
  return c;
}

Case correction() {
  Case c{"sznyom_correction.txt", invoice_of({line("27", "Bérfőzés díja"_cp, "1", "-250")})};
  c.invoice.type = "VH";
  c.invoice.original = "000040";
  return c;
}

// Cash, 1297: a text-only line set off from the first, a line of three names.
Case cash_2021() {
  PrintedLine text = line("27", "Az átvett cefre: szilva"_cp, "0", "0");
  PrintedLine three = line("27", "Bérfőzés díja"_cp, "1", "1021.26");
  three.name2 = "szilvapálinka 52 %"_cp;
  three.name3 = "2024. évi főzési idény"_cp;
  Case c{"sznyom_cash.txt", invoice_of({line("27", "Tárolás"_cp, "0", "0"), text, three})};
  c.invoice.payment = 'P';
  c.invoice.payment_text = " készpénz"_cp;
  c.invoice.remark = "Köszönjük a megrendelést!\r\nA pálinkát a főzdében tároljuk."_cp;
  return c;
}

Case full_company_foreign_customer() {
  Case c{"sznyom_full_company.txt",
         invoice_of({line("MN", "Export szolgáltatás"_cp, "1", "25000")}), full_company()};
  PrintedCustomer& v = c.invoice.customer;
  v.name = "Obstbrennerei Huber GmbH";
  v.name2 = "Abteilung Einkauf";
  v.place = "Wien";
  v.street = "Hauptstraße 5"_cp;
  v.postcode = "1010";
  v.country = "Ausztria";
  v.tax_id.clear();
  v.group_tax_number = "ATU12345678";
  v.bank_account = "AT611904300234573201";
  return c;
}

// A reprint (copies from 2) of an invoice of 2009 with spirit tax, paid in cash.
Case reprint_2009() {
  Case c{"sznyom_reprint_2009.txt", invoice_of({line("18", "Bérfőzés díja"_cp, "4", "1250")})};
  c.year = "2009";
  c.invoice.issued = c.invoice.performed = day("2009.10.05");
  c.invoice.due = day("2009.10.05");
  c.invoice.payment = 'P';
  c.invoice.payment_text = " készpénz"_cp;
  c.invoice.spirit_tax = d("3712");
  c.invoice.reverse_charge = true;
  c.company.ESOR = 62;
  c.first = 2;
  c.last = 3;
  return c;
}

// Twenty lines of three names each: a continuation page, then the software
// line at row 30 of a page of its own.
Case long_invoice() {
  std::vector<PrintedLine> lines;
  for (int i = 1; i <= 20; ++i) {
    PrintedLine l = line("27", "Bérfőzés díja"_cp, "1", std::to_string(1000 + i));
    l.name2 = "cefre " + std::to_string(i);
    l.name3 = "szilva";
    lines.push_back(l);
  }
  Case c{"sznyom_long.txt", invoice_of(lines)};
  c.company.ESOR = 30;
  return c;
}

class PrintoutTest : public ::testing::Test {
 protected:
  std::filesystem::path print(const Case& c) {
    ListFile out;
    out.open(dir.path(), "sznyom");
    const PrintSetup setup{.company = c.company,
                           .printer = printer,
                           .MUEV = c.year,
                           .HO = "03",
                           .NAFASZ = ",5 ,18,27,",
                           .SZAMLAZTA = std::string("Nagy Péter"_cp),
                           .ENTPRV = "Program: Velorin Kft. Durezezi  100101 V02.",
                           .LUDAT = day("2010.09.27"),
                           .bank_account = "11773016-11111018"};
    write_invoice_copies(out, c.invoice, setup, c.first, c.last);
    out.close();
    return out.path();
  }

  TempDir dir{"dz_printout"};
  session::Printer printer;
};

TEST_F(PrintoutTest, EachInvoiceMatchesItsReviewedPrintFile) {
  for (const Case& c : {two_rates(), one_rate(), storno(), correction(), cash_2021(),
                        full_company_foreign_customer(), reprint_2009(), long_invoice()})
    expect_golden(print(c), c.golden);
}

// The print file with each printer code named where it stands.
std::string with_codes(const std::string& bytes) {
  static const std::pair<std::string_view, std::string_view> kCodes[] = {
      {"\x1BoS", "{duplex off}"}, {"\x1BM", "{elite}"},     {"\x1BP", "{pica}"},
      {"\x0F", "{condensed}"},    {"\x12", "{/condensed}"}, {"\x0E", "{double}"},
      {"\x14", "{/double}"},      {"\r\n", "\n"},           {"\x0C", "<page>\n"}};
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    bool code = false;
    for (const auto& [bytes_of, name] : kCodes)
      if (std::string_view(bytes).substr(i).starts_with(bytes_of)) {
        out += name;
        i += bytes_of.size();
        code = true;
        break;
      }
    if (!code) out += bytes[i++];
  }
  return cp852_to_utf8(out);
}

TEST_F(PrintoutTest, PitchSwitchesStandWhereTheLayoutPutsThem) {
  printer.set_port("D");
  Case c = two_rates();
  c.company = full_company();
  const std::string printed = with_codes(read_bytes(print(c)));
  const std::filesystem::path golden =
      std::filesystem::path(DUREZEZI_GOLDEN_DIR) / "sznyom_two_rates_codes.txt";
  if (std::getenv("DUREZEZI_UPDATE_GOLDEN")) write_bytes(golden, printed);
  EXPECT_EQ(printed, read_bytes(golden));
}

// Every run of blanks and line ends as one blank.
std::string words(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const bool blank = ch == ' ' || ch == '\n';
    if (!blank)
      out += ch;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  return out;
}

// The print tool's PDF of a print file: its pages' sizes and its text.
struct Pdf {
  std::string info, text;
};

Pdf pdf_of(const std::filesystem::path& print_file) {
  const char* bin = std::getenv("DUREZEZI_BIN");
  report::OutputPrograms programs;
  programs.print_tool = std::filesystem::path(bin ? bin : ".") / "kpw";
  const report::RouteResult made = report::make_pdf(programs, print_file);
  EXPECT_TRUE(made.ok) << made.message;
  const std::filesystem::path dir = print_file.parent_path();
  const ProgramResult info = run_program({"pdfinfo", "-l", "9", made.pdf.string()}, dir);
  const ProgramResult text = run_program({"pdftotext", "-layout", made.pdf.string(), "-"}, dir);
  EXPECT_EQ(text.status, 0) << "pdftotext (poppler-utils) is needed: " << text.err;
  return {info.out, text.out};
}

// Condensed, elite and double-width rows on upright A4 pages, the text whole.
TEST_F(PrintoutTest, ThePrintToolMakesUprightA4PagesWithTheWholeText) {
  DZ_SKIP_ON_WINDOWS("the PDFs are read with poppler's tools, which run on Linux");
  struct PdfCase {
    Case invoice;
    std::string pages;
    std::vector<std::string> texts;
  };
  Case full = two_rates();
  full.company = full_company();
  const PdfCase cases[] = {
      {full,
       "1",
       {"Számla", "Bankszámla: 11773016-11111018", "IBAN: HU42 1177 3016 1111 1018 0000 0000",
        "Vevőkód: 3001", "Számla sorszáma", "000042", "27 %-os ÁFA", "MINDÖSSZESEN", "4.442,00",
        "azaz Négyezer-négyszáznegyvenkettö Ft"}},
      {long_invoice(),
       "3",
       {"000042 számla folytatása 02 oldal.", "cefre 20", "25.667,00",
        "Program: Velorin Kft. Durezezi 100101 V02."}},
  };
  for (const PdfCase& c : cases) {
    const Pdf pdf = pdf_of(print(c.invoice));
    const std::string info = words(pdf.info);
    EXPECT_NE(info.find("Pages: " + c.pages + " "), std::string::npos) << pdf.info;
    std::size_t a4 = 0;
    for (std::size_t at = info.find("size: 595.276 x 841.89 pts (A4)"); at != std::string::npos;
         at = info.find("size: 595.276 x 841.89 pts (A4)", at + 1))
      ++a4;
    EXPECT_EQ(std::to_string(a4), c.pages) << pdf.info;
    const std::string text = words(pdf.text);
    for (const std::string& t : c.texts)
      EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << pdf.text;
  }
}

}  // namespace
}  // namespace dz::invoice
