// The invoice data document of a table of invoices, each one checked against
// the authority's schemas: the edge cases of the document's rules, a value
// too wide for the document, and the authority's own sample of a sale to a
// private person, element by element.
#include "online/invoice_document.h"

#include <libxml/parser.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "documents.h"
#include "online/vat_rate.h"
#include "support/file_bytes.h"

namespace dz::online {
namespace {

using testing::Document;
using testing::expect_valid;

Decimal dec(const char* text) {
  return *Decimal::parse(text);
}

session::VatKey key(std::string_view code, std::string_view description, std::string_view vatcase) {
  return {std::string(code) + " " + pad_right(description, 30), true, std::string(vatcase)};
}

// The VAT keys of a year, as the set-up writes them.
session::ValueLists year_lists() {
  session::ValueLists lists;
  lists.vat_keys = {key("27", "27%-os általános adókulcs"_cp, ""),
                    key("18", "18%-os kedvezményes adókulcs"_cp, ""),
                    key("5 ", "5%-os kedvezményes adókulcs"_cp, ""),
                    key("0 ", "Adómentes nemzetközi ügylet"_cp, "NAM"),
                    key("MN", "Tárgyi adómentes"_cp, "TAM"),
                    key("AJ", "Alanyi adómentes"_cp, "AAM"),
                    key("AK", "Áfa tárgyi hatályán kívüli"_cp, "ATK"),
                    key("FO", "Belföldi fordított adózás"_cp, "")};
  return lists;
}

session::Company distillery() {
  session::Company c;
  c.CEGN = "Kökényesi Szeszfőzde"_cp;
  c.CEGADO = "13579241205";
  c.CEGIRSZAM = "3895";
  c.CEGHELY = "Gönc"_cp;
  c.CEGKOZTERJ = "utca";
  c.CEGHAZSZ = "86";
  c.CEGUT = "Kossuth Lajos utca 86.";
  c.CBANKSZLA = "1170501520012340";
  c.GCBANKSZLA = "11705015-20012340";
  return c;
}

InvoiceDataLine line(std::string_view name, std::string_view unit, const char* quantity,
                     const char* price, const char* net, std::string_view vat_key) {
  InvoiceDataLine l;
  l.CIKKN = pad_right(name, 30);
  l.CIKKN2 = pad_right("", 30);
  l.MEG = pad_right(unit, 3);
  l.MENNY = dec(quantity);
  l.EAR = dec(price);
  l.ERT = dec(net);
  l.SZAF = pad_right(vat_key, 2);
  return l;
}

InvoiceData sale() {
  InvoiceData invoice;
  invoice.SZAMSZAM = "A00001";
  invoice.TIPUS = "V ";
  invoice.KIBDAT = *Date::from_ymd(2024, 3, 15);
  invoice.TELJDAT = *Date::from_ymd(2024, 3, 14);
  invoice.ESEDAT = *Date::from_ymd(2024, 3, 15);
  invoice.FIZMOD = "P";
  invoice.HIVBIZ = pad_right("SZ000123", 20);
  invoice.lines = {line("Bérfőzési díj"_cp, "l", "2", "500.20", "1000.40", "27")};
  return invoice;
}

std::size_t index_of(const session::ValueLists& lists, std::string_view code) {
  for (std::size_t i = 0; i < lists.vat_keys.size(); ++i)
    if (vat_code(lists.vat_keys[i]) == code) return i;
  return lists.vat_keys.size();
}

// The net totals per key, as invoice entry adds them up: a key the list
// lacks goes to MN.
void book(InvoiceData& invoice, const session::ValueLists& lists) {
  invoice.AFAKODO.assign(lists.vat_keys.size(), Decimal());
  for (const InvoiceDataLine& l : invoice.lines) {
    std::size_t at = index_of(lists, l.SZAF);
    if (at == lists.vat_keys.size()) at = index_of(lists, "MN");
    invoice.AFAKODO[at] += l.ERT;
  }
}

using Expected = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Case {
  const char* name;
  std::function<void(InvoiceData&, session::Company&)> change;
  Expected expected;  // XPath and its text; nullopt: not written
};

const std::string kLine1 = "//d:line[1]/";
const std::string kAmounts1 = kLine1 + "d:lineAmountsNormal/";

std::string summary_of(const std::string& rate) {
  return "//d:summaryByVatRate[d:vatRate/" + rate + "]/";
}

const Case kCases[] = {
    {"a sale of one 27% line",
     [](InvoiceData&, session::Company&) {},
     {{"/d:InvoiceData/d:invoiceNumber", "A00001"},
      {"//d:invoiceIssueDate", "2024-03-15"},
      {"//d:invoiceReference", std::nullopt},
      {"//base:taxpayerId", "13579241"},
      {"//base:vatCode", "2"},
      {"//base:countyCode", "05"},
      {"//d:supplierName", "Kökényesi Szeszfőzde "},
      {"//base:streetName", "Kossuth Lajos utca 86."},
      {"//base:number", "86"},
      {"//base:lotNumber", std::nullopt},
      {"//d:supplierBankAccountNumber", "11705015-20012340"},
      {"//d:customerVatStatus", "PRIVATE_PERSON"},
      {"//d:invoiceDeliveryDate", "2024-03-14"},
      {"//d:currencyCode", "HUF"},
      {"//d:exchangeRate", "1"},
      {"//d:paymentMethod", "CASH"},
      {"//d:paymentDate", "2024-03-15"},
      {"//d:cashAccountingIndicator", std::nullopt},
      {"//d:additionalInvoiceData/d:dataName", "H00001_HIVBIZ"},
      {"//d:additionalInvoiceData/d:dataValue", "Hivb. bizonylat: SZ000123"},
      {kLine1 + "d:lineDescription", "Bérfőzési díj"},
      {kLine1 + "d:lineExpressionIndicator", "true"},
      {kLine1 + "d:quantity", "2"},
      {kLine1 + "d:unitOfMeasure", "LITER"},
      {kLine1 + "d:unitPrice", "500.20"},
      {kAmounts1 + "d:lineNetAmountData/d:lineNetAmountHUF", "1000.40"},
      {kAmounts1 + "d:lineVatRate/d:vatPercentage", "0.27"},
      {kAmounts1 + "d:lineVatData/d:lineVatAmount", "270.11"},
      {kAmounts1 + "d:lineGrossAmountData/d:lineGrossAmountNormal", "1270.51"},
      {summary_of("d:vatPercentage") + "d:vatRateNetData/d:vatRateNetAmount", "1000"},
      {summary_of("d:vatPercentage") + "d:vatRateVatData/d:vatRateVatAmountHUF", "270"},
      {summary_of("d:vatPercentage") + "d:vatRateGrossData/d:vatRateGrossAmount", "1270"},
      {"//d:invoiceVatAmount", "270"},
      {"//d:invoiceGrossAmountHUF", "1270"}}},
    {"a storno of two lines",
     [](InvoiceData& i, session::Company&) {
       i.TIPUS = "VU";
       i.HSBSZAM = "A00001";
       i.modify_without_master = true;
       i.lines[0] = line("Bérfőzési díj"_cp, "l", "-2", "500.20", "-1000.40", "27");
       i.lines.push_back(line("Szeszadó"_cp, "db", "-1", "3000", "-3000", "AK"));
       i.lines_before = 2;
     },
     {{"//d:invoiceReference/d:originalInvoiceNumber", "A00001"},
      {"//d:invoiceReference/d:modifyWithoutMaster", "true"},
      {"//d:invoiceReference/d:modificationIndex", "1"},
      {kLine1 + "d:lineModificationReference/d:lineNumberReference", "3"},
      {kLine1 + "d:lineModificationReference/d:lineOperation", "CREATE"},
      {"//d:line[2]/d:lineModificationReference/d:lineNumberReference", "4"},
      {"//d:paymentDate", std::nullopt},
      {"//d:invoiceNetAmount", "-4000"},
      {"//d:invoiceVatAmount", "-270"}}},
    {"a correction, the second change of its original",
     [](InvoiceData& i, session::Company&) {
       i.TIPUS = "VH";
       i.HSBSZAM = "A00001";
       i.modificationIndex = 2;
       i.lines_before = 4;
       i.lines[0] = line("Bérfőzési díj"_cp, "l", "1", "-250", "-250", "27");
     },
     {{"//d:invoiceReference/d:originalInvoiceNumber", "A00001"},
      {"//d:invoiceReference/d:modifyWithoutMaster", "false"},
      {"//d:invoiceReference/d:modificationIndex", "2"},
      {kLine1 + "d:lineModificationReference/d:lineNumberReference", "5"},
      {kLine1 + "d:lineModificationReference/d:lineOperation", "CREATE"},
      {"//d:paymentDate", "2024-03-15"},
      {"//d:invoiceGrossAmount", "-318"}}},
    {"units: none, typed in lower case, unknown",
     [](InvoiceData& i, session::Company&) {
       i.lines = {line("Tanácsadás"_cp, "", "1", "100", "100", "27"),
                  line("Palack", "db", "3", "10", "30", "27"),
                  line("Bérlet", "hó"_cp, "1", "50", "50", "27"),
                  line("Demizson", "üvg"_cp, "2", "5", "10", "27")};
     },
     {{kLine1 + "d:lineExpressionIndicator", "false"},
      {kLine1 + "d:quantity", std::nullopt},
      {kLine1 + "d:unitOfMeasure", std::nullopt},
      {kLine1 + "d:unitPrice", std::nullopt},
      {"//d:line[2]/d:unitOfMeasure", "PIECE"},
      {"//d:line[3]/d:unitOfMeasure", "MONTH"},
      {"//d:line[4]/d:unitOfMeasure", "OWN"},
      {"//d:line[4]/d:unitOfMeasureOwn", "üvg"}}},
    {"a zero line still has its summary row",
     [](InvoiceData& i, session::Company&) {
       i.lines.push_back(line("Ajándék"_cp, "db", "1", "0", "0", "5"));
     },
     {{"//d:line[2]//d:vatPercentage", "0.05"},
      {summary_of("d:vatPercentage='0.05'") + "d:vatRateNetData/d:vatRateNetAmount", "0"},
      {summary_of("d:vatPercentage='0.05'") + "d:vatRateVatData/d:vatRateVatAmount", "0"},
      {summary_of("d:vatPercentage='0.05'") + "d:vatRateGrossData/d:vatRateGrossAmount", "0"}}},
    {"payment letter S",
     [](InvoiceData& i, session::Company&) { i.FIZMOD = "S"; },
     {{"//d:paymentMethod", "CARD"}}},
    {"a blank payment letter",
     [](InvoiceData& i, session::Company&) { i.FIZMOD = " "; },
     {{"//d:paymentMethod", "OTHER"}}},
    {"a company on a lot number",
     [](InvoiceData&, session::Company& c) {
       c.CEGKOZTERJ = "hrsz";
       c.CEGHAZSZ = c.CEGHRSZ = "1234/5";
       c.CEGUT = "Szőlőhegy hrsz 1234/5"_cp;
     },
     {{"//base:lotNumber", "1234/5"}, {"//base:number", std::nullopt}}},
    {"a door beginning with 0",
     [](InvoiceData&, session::Company& c) {
       c.CEGEMEL = "1";
       c.CEGAJTO = "02";
     },
     {{"//base:floor", "1"}, {"//base:door", std::nullopt}}},
    {"a company without a house number or a bank account",
     [](InvoiceData&, session::Company& c) {
       c.CEGHAZSZ.clear();
       c.CBANKSZLA = pad_right("", 24);
       c.GCBANKSZLA = "        -        ";
     },
     {{"//base:number", std::nullopt}, {"//d:supplierBankAccountNumber", std::nullopt}}},
    {"& < > and quotes in the company name",
     [](InvoiceData&, session::Company& c) { c.CEGN = "Kiss & <Nagy> \"Pálinka\" Bt."_cp; },
     {{"//d:supplierName", "Kiss & <Nagy> \"Pálinka\" Bt. "}}},
    {"no reference document",
     [](InvoiceData& i, session::Company&) { i.HIVBIZ = pad_right("", 20); },
     {{"//d:additionalInvoiceData", std::nullopt}}},
    {"every VAT category, and a key the list lacks",
     [](InvoiceData& i, session::Company&) {
       i.lines = {line("Szeszadó"_cp, "db", "1", "3000", "3000", "AK"),
                  line("Hulladék"_cp, "kg", "10", "10", "100", "FO"),
                  line("Bérfőzés tagnak"_cp, "l", "1", "200", "200", "MN"),
                  line("Régi kulcs"_cp, "l", "1", "300", "300", "XX"),
                  line("Export", "l", "1", "400", "400", "0")};
     },
     {{kLine1 + "/d:lineAmountsNormal//d:vatOutOfScope/d:case", "ATK"},
      {kLine1 + "/d:lineAmountsNormal//d:vatOutOfScope/d:reason", "Áfa tárgyi hatályán kívüli AK"},
      {"//d:line[2]//d:vatDomesticReverseCharge", "true"},
      {"//d:line[3]//d:vatExemption/d:case", "TAM"},
      {"//d:line[3]//d:vatExemption/d:reason", "Tárgyi adómentes MN"},
      {"//d:line[4]//d:vatExemption/d:reason", "Adómentes MN"},
      {"//d:line[5]//d:vatExemption/d:case", "NAM"},
      {summary_of("d:vatExemption/d:case='TAM'") + "d:vatRate/d:vatExemption/d:reason",
       "Adómentes MN"},
      {summary_of("d:vatExemption/d:case='TAM'") + "d:vatRateNetData/d:vatRateNetAmount", "500"},
      {summary_of("d:vatDomesticReverseCharge") + "d:vatRateVatData/d:vatRateVatAmount", "0"},
      {"//d:invoiceNetAmount", "4000"},
      {"//d:invoiceVatAmount", "0"}}},
    {"an advance, an intermediated service, a product code, cash accounting",
     [](InvoiceData& i, session::Company& c) {
       c.CPFELSZ = "I";
       InvoiceDataLine& l = i.lines[0];
       l.ELLG = "I";
       l.KZV = "I";
       l.KSH = "Vtsz ";
       l.KSHKOD = pad_right("2208.90-45", 10);
     },
     {{"//d:cashAccountingIndicator", "true"},
      {kLine1 + "d:advanceData/d:advanceIndicator", "true"},
      {kLine1 + "d:productCodes/d:productCode/d:productCodeCategory", "VTSZ"},
      {kLine1 + "d:productCodes/d:productCode/d:productCodeValue", "22089045"},
      {kLine1 + "d:intermediatedService", "true"}}},
};

TEST(InvoiceDocument, EveryCaseIsValidAndWrittenAsTheRulesSay) {
  const session::ValueLists lists = year_lists();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    InvoiceData invoice = sale();
    session::Company company = distillery();
    c.change(invoice, company);
    book(invoice, lists);
    const std::string document = invoice_data_document(invoice, company, lists);
    expect_valid(document);
    const Document read(document);
    for (const auto& [xpath, value] : c.expected) EXPECT_EQ(read.text(xpath), value) << xpath;
  }
}

TEST(InvoiceDocument, AnAmountTooWideForTheDocumentIsRefused) {
  const session::ValueLists lists = year_lists();
  InvoiceData invoice = sale();
  invoice.lines[0].ERT = dec("123456789.12");
  book(invoice, lists);
  const std::string document = invoice_data_document(invoice, distillery(), lists);
  EXPECT_EQ(Document(document).text("//d:lineNetAmount"), "**********");
  const SchemaVerdict verdict = testing::schemas().check(document);
  EXPECT_FALSE(verdict.valid);
  ASSERT_FALSE(verdict.messages.empty());
  EXPECT_NE(verdict.messages.front().find("lineNetAmount"), std::string::npos);
  EXPECT_NE(verdict.messages.front().find(". sor: "), std::string::npos);
}

// A document's leaf elements in document order, each as its path of local
// names with the position among equally named siblings, and its text.
using Leaves = std::vector<std::pair<std::string, std::string>>;

void collect(xmlNodePtr node, const std::string& path, Leaves& leaves) {
  std::map<std::string, int> seen;
  bool inner = false;
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    inner = true;
    const std::string name = reinterpret_cast<const char*>(child->name);
    collect(child, path + "/" + name + "[" + std::to_string(++seen[name]) + "]", leaves);
  }
  if (inner) return;
  xmlChar* text = xmlNodeGetContent(node);
  leaves.emplace_back(path, std::string(trim(reinterpret_cast<const char*>(text))));
  xmlFree(text);
}

// The leaves without those whose path contains one of `left_out`.
Leaves leaves_of(std::string_view document, const std::vector<std::string>& left_out) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr, 0),
      xmlFreeDoc);
  Leaves all, kept;
  collect(xmlDocGetRootElement(doc.get()), "/InvoiceData[1]", all);
  for (auto& leaf : all) {
    bool drop = false;
    for (const std::string& part : left_out) drop |= leaf.first.find(part) != std::string::npos;
    if (!drop) kept.push_back(std::move(leaf));
  }
  return kept;
}

bool same_value(const std::string& a, const std::string& b) {
  const auto x = Decimal::parse(a), y = Decimal::parse(b);
  return x && y ? *x == *y : a == b;
}

TEST(InvoiceDocument, MatchesTheAuthoritysSampleOfASaleToAPrivatePerson) {
  session::Company seller;
  seller.CEGN = "Értékesítő Kft"_cp;
  seller.CEGADO = "99999999241";
  seller.CEGIRSZAM = "1234";
  seller.CEGHELY = "Budapest";
  seller.CEGUT = "Hármas"_cp;
  seller.CEGKOZTERJ = "utca";
  seller.CEGHAZSZ = "1";
  seller.CBANKSZLA = "123456781234567812345678";
  seller.GCBANKSZLA = "12345678-12345678-12345678";

  InvoiceData invoice;
  invoice.SZAMSZAM = "2021/000123";
  invoice.TIPUS = "V ";
  invoice.KIBDAT = *Date::from_ymd(2021, 5, 15);
  invoice.TELJDAT = *Date::from_ymd(2021, 5, 10);
  invoice.ESEDAT = *Date::from_ymd(2021, 5, 30);
  invoice.FIZMOD = "A";
  const auto coded = [](InvoiceDataLine l, std::string_view code) {
    l.KSH = "VTSZ";
    l.KSHKOD = std::string(code);
    return l;
  };
  invoice.lines = {
      coded(line("Hűtött házi sertés (fél)"_cp, "kg", "1.5", "400", "600", "5"), "02031110"),
      coded(line("Érlelt szalámi"_cp, "kg", "1.6", "3000", "4800", "27"), "16010091"),
      line("Árengedmény"_cp, "kg", "1.6", "-300", "-480", "27"),
      coded(line("Kenőmájas"_cp, "kg", "0.04", "800", "32", "27"), "16010010")};
  // The summary follows the order of the keys; the sample's has 5% first.
  session::ValueLists lists;
  lists.vat_keys = {key("5 ", "5%-os kedvezményes adókulcs"_cp, ""),
                    key("27", "27%-os általános adókulcs"_cp, "")};
  book(invoice, lists);
  const std::string ours = invoice_data_document(invoice, seller, lists);
  expect_valid(ours);

  // What the sample has and the document never writes, and the other way
  // round: the sample's 27% row leaves out its optional gross amounts.
  const Leaves sample =
      leaves_of(dz::testing::read_bytes(testing::shared_schemas() / "samples" / "data" /
                                        "belfoldi-termekertekesites-maganszemelynek.xml"),
                {"utilitySettlementIndicator", "lineNatureIndicator", "unitPriceHUF",
                 "additionalInvoiceData"});
  const Leaves mine = leaves_of(ours, {"paymentMethod", "summaryByVatRate[2]/vatRateGrossData"});
  // The lines' VAT is rounded to fillér here, to whole forints in the sample.
  const std::set<std::string> rounded = {"line[3]/lineAmountsNormal[1]/lineVatData",
                                         "line[3]/lineAmountsNormal[1]/lineGrossAmountData",
                                         "line[4]/lineAmountsNormal[1]/lineVatData",
                                         "line[4]/lineAmountsNormal[1]/lineGrossAmountData"};
  ASSERT_EQ(mine.size(), sample.size());
  for (std::size_t i = 0; i < mine.size(); ++i) {
    SCOPED_TRACE(sample[i].first);
    EXPECT_EQ(mine[i].first, sample[i].first);
    bool differs_by_rounding = false;
    for (const std::string& part : rounded)
      differs_by_rounding |= mine[i].first.find(part) != std::string::npos;
    if (!differs_by_rounding) {
      EXPECT_TRUE(same_value(mine[i].second, sample[i].second))
          << mine[i].second << " / " << sample[i].second;
    }
  }
}

}  // namespace
}  // namespace dz::online
