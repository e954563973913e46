// The printed invoice and its invoice data document, figure by figure: each
// line's net, VAT and gross, each VAT key's group row against its summary
// row, and the totals. The invoices are those whose fractions of a forint
// once made the service hear other sums than the customer got on paper.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "invoice/invoice_printout.h"
#include "invoice/vat_totals.h"
#include "online/documents.h"
#include "online/invoice_document.h"
#include "online/printed_amounts.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace dz::invoice {
namespace {

using online::testing::Document;

Decimal d(std::string_view text) {
  return *Decimal::parse(text);
}

// Builds a key text of the code, a space and the description padded to 30 characters, with the
// exemption or out-of-scope case ("TAM", "ATK") or an empty case for a rate.
session::VatKey key(std::string_view code, std::string_view description, std::string_view vatcase) {
  return {std::string(code) + " " + pad_right(description, 30), true, std::string(vatcase)};
}

// Built once on the first call and shared by every case. NAFASZ lists only the rate codes 5, 18
// and 27; MN and AK are not in it.
const session::ValueLists& year_lists() {
  static const session::ValueLists lists = [] {
    session::ValueLists l;
    l.vat_keys = {key("27", "27%-os általános adókulcs"_cp, ""),
                  key("18", "18%-os kedvezményes adókulcs"_cp, ""),
                  key("5 ", "5%-os kedvezményes adókulcs"_cp, ""),
                  key("MN", "Tárgyi adómentes"_cp, "TAM"),
                  key("AK", "Áfa tárgyi hatályán kívüli"_cp, "ATK")};
    l.NAFASZ = ",5 ,18,27,";
    return l;
  }();
  return lists;
}

// The issuer given both to the print setup and to the invoice data document.
session::Company distillery() {
  session::Company c;
  c.CEGN = "Kökényesi Szeszfőzde"_cp;
  c.CEGADO = "13579241205";
  c.CEGIRSZAM = "3895";
  c.CEGHELY = "Gönc"_cp;
  c.CEGKOZTERJ = "utca";
  c.CEGHAZSZ = "86";
  c.CEGUT = "Kossuth Lajos utca 86.";
  return c;
}

// The VAT key code, the quantity and the unit price, as decimal texts.
struct Line {
  const char* code;
  const char* quantity;
  const char* price;
};

// The type is "V " for a normal invoice. Any other type gets A00041 as the original invoice's
// number.
struct Case {
  const char* name;
  const char* type;
  std::vector<Line> lines;
};

// The line's name on paper and in the document: unique, so that its row is
// found among the groups.
std::string line_name(std::size_t i) {
  return "Tetel " + std::to_string(i + 1);
}

// An invoice as entry holds it when it is confirmed, in both shapes.
struct Invoice {
  PrintedInvoice printed;
  online::InvoiceData data;
};

// Fills both shapes from the same figures. Each line's value goes once into VatTotals under its
// key, and the printed keys pair each key's KAFAKULCS with its per-key totals in vat_keys order.
// The data gets the same per_key() vector, so any difference between paper and document can come
// only from how each side rounds and sums.
Invoice invoice_of(const Case& c) {
  const session::ValueLists& lists = year_lists();
  VatTotals totals(key_texts(lists.vat_keys));
  Invoice inv;
  PrintedInvoice& p = inv.printed;
  online::InvoiceData& x = inv.data;
  p.number = x.SZAMSZAM = "A00042";
  p.type = x.TIPUS = c.type;
  p.original = x.HSBSZAM = std::string(c.type) == "V " ? "" : "A00041";
  p.payment = 'P';
  x.FIZMOD = "P";
  p.performed = p.issued = p.due = x.KIBDAT = x.TELJDAT = x.ESEDAT = *Date::from_ymd(2024, 3, 15);
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const Line& l = c.lines[i];
    // One value per line, given to the totals, the printout and the data alike.
    const Decimal value = line_value(d(l.price), d(l.quantity));
    totals.add(l.code, value);
    p.lines.push_back({.classification = {},
                       .name1 = line_name(i),
                       .name2 = {},
                       .name3 = {},
                       .unit = "db",
                       .vat_code = pad_right(l.code, 2),
                       .quantity = d(l.quantity),
                       .price = d(l.price),
                       .value = value});
    online::InvoiceDataLine data;
    // The data side pads the name to 30 and the code to 2 characters, while the printout gets the
    // bare name.
    data.CIKKN = pad_right(line_name(i), 30);
    data.CIKKN2 = pad_right("", 30);
    data.MEG = "db ";
    data.MENNY = d(l.quantity);
    data.EAR = d(l.price);
    data.ERT = value;
    data.SZAF = pad_right(l.code, 2);
    x.lines.push_back(data);
  }
  p.gross = totals.gross();
  for (std::size_t k = 0; k < lists.vat_keys.size(); ++k)
    p.keys.push_back({lists.vat_keys[k].KAFAKULCS, totals.per_key()[k]});
  x.AFAKODO = totals.per_key();
  return inv;
}

// A figure of the print file ("1.270,51") as a number; nullopt for blanks.
std::optional<Decimal> figure(const std::string& row, std::size_t column) {
  if (row.size() <= column) return std::nullopt;
  std::string text;
  for (char c : trim(std::string_view(row).substr(column, 14)))
    if (c != '.') text += c == ',' ? '.' : c;
  if (text.empty()) return std::nullopt;
  return Decimal::parse(text);
}

// Net at 83, VAT at 101 (none is zero), gross at 116.
online::PrintedAmounts figures(const std::string& row) {
  // A blank figure counts as zero, which matches a zero VAT printed as a blank.
  return {figure(row, 83).value_or(Decimal()), figure(row, 101).value_or(Decimal()),
          figure(row, 116).value_or(Decimal())};
}

// Splits the print file into rows at '\n' and drops '\r' and '\f', so a page break does not glue
// text onto a row. The text after the last newline is kept as a row even when it is empty.
class PrintedRows {
 public:
  explicit PrintedRows(const std::string& bytes) {
    std::string row;
    for (char c : bytes) {
      if (c == '\n') {
        rows_.push_back(row);
        row.clear();
      } else if (c != '\r' && c != '\f') {
        row += c;
      }
    }
    rows_.push_back(row);
  }

  // The row whose text at column 26 begins with `label`.
  std::optional<std::string> at_label(std::string_view label) const {
    for (const std::string& row : rows_)
      if (row.size() > 26 && std::string_view(row).substr(26).starts_with(label)) return row;
    return std::nullopt;
  }

 private:
  std::vector<std::string> rows_;
};

// A missing node fails the check here and returns -999999, as does a text that does not parse, so
// the comparison that follows fails as well.
Decimal amount(const Document& doc, const std::string& xpath) {
  const std::optional<std::string> text = doc.text(xpath);
  EXPECT_TRUE(text) << xpath;
  return text ? Decimal::parse(*text).value_or(Decimal(-999999)) : Decimal(-999999);
}

// The three figures are compared apart, so a failure names which one differs.
void expect_same(const online::PrintedAmounts& paper, const online::PrintedAmounts& document,
                 std::string_view what) {
  EXPECT_EQ(paper.net, document.net) << what << ": net";
  EXPECT_EQ(paper.vat, document.vat) << what << ": VAT";
  EXPECT_EQ(paper.gross, document.gross) << what << ": gross";
}

// The group row's label on paper and the summary row's rate in the document
// of each key the cases use.
struct Group {
  std::string_view label;
  const char* rate;
};
// Each entry is a prefix of the group row's label on paper and the XPath test that picks its
// summary row in the document.
const Group kGroups[] = {{"27%-os", "d:vatPercentage='0.27'"},
                         {"18%-os", "d:vatPercentage='0.18'"},
                         {"5%-os", "d:vatPercentage='0.05'"},
                         {"Mentes az adó"_cp, "d:vatExemption/d:case='TAM'"},
                         {"Áfa tárgyi"_cp, "d:vatOutOfScope/d:case='ATK'"}};

// For each case, one copy is printed into a fresh temporary directory and the data document is
// built and validated. The test then compares each line, each VAT group and the totals between the
// two.
TEST(PrintoutAndDocument, ShowTheSameFiguresForEveryInvoice) {
  const Case cases[] = {
      {"cash, two rates with fractions of a forint",
       "V ",
       {{"27", "1", "12345.67"}, {"5 ", "3", "7695.80"}, {"27", "2", "0.35"}}},
      {"a group whose whole-forint net would give another VAT", "V ", {{"27", "2", "500.75"}}},
      {"exempt and out-of-scope fractions beside a rate",
       "V ",
       {{"MN", "1", "100.50"}, {"AK", "1", "99.49"}, {"18", "3", "33.33"}}},
      {"many small lines whose VATs add up to another sum",
       "V ",
       {{"18", "1", "0.83"}, {"18", "1", "0.83"}, {"18", "1", "0.83"}, {"18", "1", "0.83"}}},
      {"a storno with halves", "VU", {{"27", "-2", "500.75"}, {"5 ", "-1", "10.50"}}},
      {"a correction", "VH", {{"27", "1", "-250.50"}}},
  };
  const session::Company company = distillery();
  const session::Printer printer;
  // Uses the same month and NAFASZ as the invoice's dates and the document's lists.
  const PrintSetup setup{.company = company,
                         .printer = printer,
                         .MUEV = "2024",
                         .HO = "03",
                         .NAFASZ = year_lists().NAFASZ,
                         .SZAMLAZTA = {},
                         .ENTPRV = {},
                         .LUDAT = {},
                         .bank_account = {}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Invoice inv = invoice_of(c);
    testing::TempDir dir{"dz_printout_document"};
    ListFile out;
    out.open(dir.path(), "sznyom");
    write_invoice_copies(out, inv.printed, setup, 1, 1);
    out.close();
    const PrintedRows paper(testing::read_bytes(out.path()));
    const std::string xml = online::invoice_data_document(inv.data, company, year_lists());
    online::testing::expect_valid(xml);
    const Document doc(xml);

    // Each line is found on paper by its unique name.
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::optional<std::string> row = paper.at_label(line_name(i));
      ASSERT_TRUE(row) << line_name(i);
      // XPath positions start at 1, hence i + 1.
      const std::string in = "//d:line[" + std::to_string(i + 1) + "]/d:lineAmountsNormal/";
      expect_same(figures(*row),
                  {amount(doc, in + "d:lineNetAmountData/d:lineNetAmount"),
                   amount(doc, in + "d:lineVatData/d:lineVatAmount"),
                   amount(doc, in + "d:lineGrossAmountData/d:lineGrossAmountNormal")},
                  line_name(i));
    }
    std::vector<std::string> group_rows;
    for (const Group& g : kGroups) {
      const std::optional<std::string> row = paper.at_label(g.label);
      const std::string summary_row = "//d:summaryByVatRate[d:vatRate/" + std::string(g.rate) + "]";
      // A group row on paper must exist exactly when the document has one summary row for that
      // rate. For example, the 18 % only case has neither a 27 % nor a 5 % group on either side.
      EXPECT_EQ(row.has_value(), doc.count(summary_row) == 1) << g.label;
      const std::string summary = summary_row + "/";
      if (!row) continue;
      group_rows.push_back(*row);
      expect_same(figures(*row),
                  {amount(doc, summary + "d:vatRateNetData/d:vatRateNetAmount"),
                   amount(doc, summary + "d:vatRateVatData/d:vatRateVatAmount"),
                   amount(doc, summary + "d:vatRateGrossData/d:vatRateGrossAmount")},
                  g.label);
    }
    // With one group its row is the invoice's total on paper.
    ASSERT_FALSE(group_rows.empty());
    // With several groups, the total is the "Mindösszes" row. With one group, no separate total
    // row is looked for, and the group's row stands for it.
    const std::optional<std::string> total =
        group_rows.size() > 1 ? paper.at_label("Mindösszes"_cp) : group_rows.front();
    ASSERT_TRUE(total);
    const online::PrintedAmounts document_total{amount(doc, "//d:invoiceNetAmount"),
                                                amount(doc, "//d:invoiceVatAmount"),
                                                amount(doc, "//d:invoiceGrossAmount")};
    expect_same(figures(*total), document_total, "totals");
    // The gross from VatTotals::gross() that the printout carries must equal the document's gross;
    // the failure is labelled as the total in words.
    EXPECT_EQ(inv.printed.gross, document_total.gross) << "the gross total in words";
  }
}

}  // namespace
}  // namespace dz::invoice
