#include "online/invoice_document.h"

#include <optional>
#include <string_view>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "online/printed_amounts.h"
#include "online/vat_rate.h"
#include "online/xml_values.h"
#include "report/xml_writer.h"

namespace dz::online {

namespace {

using Kind = VatRate::Kind;
using report::XmlWriter;

// The year's VAT keys with the flags of the keys this invoice's lines used
// (VTAFAK).
class VatKeys {
 public:
  explicit VatKeys(const session::ValueLists& lists)
      : keys_(lists.vat_keys), NAFASZ_(lists.NAFASZ), VTAFAK_(keys_.size(), false) {}

  std::size_t size() const { return keys_.size(); }
  bool used(std::size_t i) const { return VTAFAK_[i]; }

  // The rate of a line's key, which the line marks as used. A key the list
  // lacks is booked under MN by invoice entry, and reported so.
  VatRate for_line(std::string_view SZAF) {
    if (const std::optional<std::size_t> i = find(SZAF)) {
      VTAFAK_[*i] = true;
      return vat_rate(keys_[*i], NAFASZ_);
    }
    const std::optional<std::size_t> mn = find("MN");
    if (!mn) return exempt_MN({});
    VTAFAK_[*mn] = true;
    return exempt_MN(keys_[*mn]);
  }

  VatRate for_summary(std::size_t i) const {
    return vat_code(keys_[i]) == "MN" ? exempt_MN(keys_[i]) : vat_rate(keys_[i], NAFASZ_);
  }

 private:
  std::optional<std::size_t> find(std::string_view code) const {
    const std::string wanted = pad_right(code, 2);
    for (std::size_t i = 0; i < keys_.size(); ++i)
      if (vat_code(keys_[i]) == wanted) return i;
    return std::nullopt;
  }

  const std::vector<session::VatKey>& keys_;
  std::string_view NAFASZ_;
  std::vector<bool> VTAFAK_;
};

// `count` characters of `text` from `at`; empty past its end.
std::string_view part(std::string_view text, std::size_t at, std::size_t count) {
  return at < text.size() ? text.substr(at, count) : std::string_view();
}

// An element that is left out when its value is empty or begins with "0".
void optional_element(XmlWriter& w, std::string_view name, std::string_view value) {
  if (!value.empty() && value.front() != '0') w.element(name, value);
}

// `name` and `name`HUF: the amounts of a forint invoice are the same twice.
void amount(XmlWriter& w, std::string_view name, Decimal value) {
  w.element(name, XTRA(value));
  w.element(std::string(name) + "HUF", XTRA(value));
}

void amount_data(XmlWriter& w, std::string_view container, std::string_view name, Decimal value) {
  w.start(container);
  amount(w, name, value);
  w.end();
}

void rate_element(XmlWriter& w, std::string_view container, const VatRate& rate) {
  w.start(container);
  switch (rate.kind) {
    case Kind::kPercentage:
      w.element("vatPercentage", XTRA(rate.percentage));
      break;
    case Kind::kDomesticReverseCharge:
      w.element("vatDomesticReverseCharge", "true");
      break;
    case Kind::kOutOfScope:
    case Kind::kExemption:
      w.start(rate.kind == Kind::kOutOfScope ? "vatOutOfScope" : "vatExemption");
      w.element("case", rate.case_code);
      w.element("reason", rate.reason);
      w.end();
      break;
  }
  w.end();
}

// The rate in per cent, as the printout works with it; zero for a key that
// is not a percentage.
Decimal per_cent(const VatRate& rate) {
  return rate.kind == Kind::kPercentage ? rate.percentage * 100 : Decimal();
}

void root(XmlWriter& w) {
  w.start("InvoiceData");
  w.attribute("xmlns", kDataNamespace);
  w.attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  w.attribute("xsi:schemaLocation", std::string(kDataNamespace) + " invoiceData.xsd");
  w.attribute("xmlns:common", kCommonNamespace);
  w.attribute("xmlns:base", kBaseNamespace);
}

void reference(XmlWriter& w, const InvoiceData& invoice) {
  w.start("invoiceReference");
  w.element("originalInvoiceNumber", invoice.HSBSZAM);
  w.element("modifyWithoutMaster", invoice.modify_without_master ? "true" : "false");
  w.element("modificationIndex", std::to_string(invoice.modificationIndex));
  w.end();
}

void supplier_address(XmlWriter& w, const session::Company& c) {
  w.start("supplierAddress");
  w.start("base:detailedAddress");
  w.element("base:countryCode", "HU");
  w.element("base:postalCode", trim(c.CEGIRSZAM));
  w.element("base:city", c.CEGHELY);
  w.element("base:streetName", c.CEGUT);
  w.element("base:publicPlaceCategory", c.CEGKOZTERJ);
  // The schema takes no empty number: a company without one writes none.
  if (c.CEGHRSZ.empty() && !trim(c.CEGHAZSZ).empty()) w.element("base:number", c.CEGHAZSZ);
  optional_element(w, "base:building", c.CEGEPUL);
  optional_element(w, "base:staircase", c.CEGLEPCSO);
  optional_element(w, "base:floor", c.CEGEMEL);
  optional_element(w, "base:door", c.CEGAJTO);
  if (!c.CEGHRSZ.empty()) w.element("base:lotNumber", c.CEGHRSZ);
  w.end();
  w.end();
}

void supplier(XmlWriter& w, const session::Company& c) {
  w.start("supplierInfo");
  w.start("supplierTaxNumber");
  w.element("base:taxpayerId", part(c.CEGADO, 0, 8));
  w.element("base:vatCode", part(c.CEGADO, 8, 1));
  w.element("base:countyCode", part(c.CEGADO, 9, 2));
  w.end();
  w.element("supplierName", c.CEGN + " ");
  supplier_address(w, c);
  if (!trim(c.CBANKSZLA).empty()) w.element("supplierBankAccountNumber", c.GCBANKSZLA);
  w.end();
}

std::string_view payment_method(std::string_view FIZMOD) {
  if (FIZMOD == "P") return "CASH";
  if (FIZMOD == "A") return "TRANSFER";
  if (FIZMOD == "V" || FIZMOD == "S" || FIZMOD == "M") return "CARD";
  if (FIZMOD == "E") return "VOUCHER";
  return "OTHER";
}

void reference_document(XmlWriter& w, std::string_view HIVBIZ) {
  w.start("additionalInvoiceData");
  w.element("dataName", "H00001_HIVBIZ");
  w.element("dataDescription", "Hivatkozási bizonylat"_cp);
  w.element("dataValue", std::string("Hivb. bizonylat: ") + std::string(trim(HIVBIZ)));
  w.end();
}

void detail(XmlWriter& w, const InvoiceData& invoice, const session::Company& c) {
  const bool forint = trim(invoice.DEV).empty();
  w.start("invoiceDetail");
  w.element("invoiceCategory", "NORMAL");
  w.element("invoiceDeliveryDate", DTOX(invoice.TELJDAT));
  w.element("currencyCode", forint ? std::string("HUF") : std::string(trim(invoice.DEV)));
  w.element("exchangeRate", forint ? std::string("1") : XTRA(invoice.DARF));
  w.element("paymentMethod", payment_method(invoice.FIZMOD));
  if (!invoice.storno()) w.element("paymentDate", DTOX(invoice.ESEDAT));
  if (c.CPFELSZ == "I") w.element("cashAccountingIndicator", "true");
  w.element("invoiceAppearance", "PAPER");
  if (!trim(invoice.HIVBIZ).empty()) reference_document(w, invoice.HIVBIZ);
  w.end();
}

void head(XmlWriter& w, const InvoiceData& invoice, const session::Company& c) {
  w.start("invoiceHead");
  supplier(w, c);
  w.start("customerInfo");
  w.element("customerVatStatus", "PRIVATE_PERSON");
  w.end();
  detail(w, invoice, c);
  w.end();
}

// The schema's name of a unit as typed; nullopt for a unit of its own.
std::optional<std::string_view> unit_name(const session::ValueLists& lists, std::string_view MEG) {
  const std::string framed = "," + upper(trim(MEG)) + ",";
  for (const session::UnitCode& unit : lists.units)
    if (unit.MME.find(framed) != std::string::npos) return unit.AME;
  return std::nullopt;
}

void product_code(XmlWriter& w, const InvoiceDataLine& line) {
  std::string value;
  for (char c : line.KSHKOD)
    if (c != '.' && c != ' ' && c != '-') value += c;
  w.start("productCodes");
  w.start("productCode");
  // The schema spells the kinds in capitals; the value list offers "Vtsz".
  w.element("productCodeCategory", upper(trim(line.KSH)));
  w.element("productCodeValue", value);
  w.end();
  w.end();
}

void quantity(XmlWriter& w, const session::ValueLists& lists, const InvoiceDataLine& line) {
  const std::optional<std::string_view> unit = unit_name(lists, line.MEG);
  w.element("quantity", XTRA(line.MENNY));
  w.element("unitOfMeasure", unit.value_or("OWN"));
  if (!unit) w.element("unitOfMeasureOwn", trim(line.MEG));
  w.element("unitPrice", XTRA(line.EAR));
}

void line_amounts(XmlWriter& w, const InvoiceDataLine& line, const VatRate& rate) {
  const PrintedAmounts printed = online::line_amounts(line.ERT, per_cent(rate));
  w.start("lineAmountsNormal");
  amount_data(w, "lineNetAmountData", "lineNetAmount", printed.net);
  rate_element(w, "lineVatRate", rate);
  amount_data(w, "lineVatData", "lineVatAmount", printed.vat);
  amount_data(w, "lineGrossAmountData", "lineGrossAmountNormal", printed.gross);
  w.end();
}

void line_element(XmlWriter& w, const session::ValueLists& lists, const InvoiceData& invoice,
                  std::size_t i, VatKeys& keys) {
  const InvoiceDataLine& line = invoice.lines[i];
  const std::size_t number = i + 1;
  const bool has_unit = !trim(line.MEG).empty();
  w.start("line");
  w.element("lineNumber", std::to_string(number));
  if (invoice.modification()) {
    // The service keeps an invoice's lines as changed so far: a change adds
    // its lines after all of them.
    w.start("lineModificationReference");
    w.element("lineNumberReference", std::to_string(invoice.lines_before + number));
    w.element("lineOperation", "CREATE");
    w.end();
  }
  if (trim(line.ELLG) == "I") {
    w.start("advanceData");
    w.element("advanceIndicator", "true");
    w.end();
  }
  if (!trim(line.KSHKOD).empty()) product_code(w, line);
  w.element("lineExpressionIndicator", has_unit ? "true" : "false");
  w.element("lineDescription",
            trim_right(std::string(trim(line.CIKKN)) + " " + std::string(trim(line.CIKKN2))));
  if (has_unit) quantity(w, lists, line);
  line_amounts(w, line, keys.for_line(line.SZAF));
  if (trim(line.KZV) == "I") w.element("intermediatedService", "true");
  w.end();
}

void lines(XmlWriter& w, const session::ValueLists& lists, const InvoiceData& invoice,
           VatKeys& keys) {
  w.start("invoiceLines");
  w.element("mergedItemIndicator", "false");
  for (std::size_t i = 0; i < invoice.lines.size(); ++i) line_element(w, lists, invoice, i, keys);
  w.end();
}

// One row of the summary, the key's group row of the printout; its amounts
// are added to `totals`.
void summary_row(XmlWriter& w, const VatRate& rate, Decimal net, PrintedAmounts& totals) {
  const PrintedAmounts row = group_amounts(net, per_cent(rate));
  w.start("summaryByVatRate");
  rate_element(w, "vatRate", rate);
  amount_data(w, "vatRateNetData", "vatRateNetAmount", row.net);
  amount_data(w, "vatRateVatData", "vatRateVatAmount", row.vat);
  amount_data(w, "vatRateGrossData", "vatRateGrossAmount", row.gross);
  w.end();
  totals.net += row.net;
  totals.vat += row.vat;
  totals.gross += row.gross;
}

void summary(XmlWriter& w, const InvoiceData& invoice, const VatKeys& keys) {
  PrintedAmounts totals;
  w.start("invoiceSummary");
  w.start("summaryNormal");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Decimal net = i < invoice.AFAKODO.size() ? invoice.AFAKODO[i] : Decimal();
    if (!net.is_zero() || keys.used(i)) summary_row(w, keys.for_summary(i), net, totals);
  }
  amount(w, "invoiceNetAmount", totals.net);
  amount(w, "invoiceVatAmount", totals.vat);
  w.end();
  amount_data(w, "summaryGrossData", "invoiceGrossAmount", totals.gross);
  w.end();
}

}  // namespace

std::string invoice_data_document(const InvoiceData& invoice, const session::Company& company,
                                  const session::ValueLists& lists) {
  VatKeys keys(lists);
  XmlWriter w;
  root(w);
  w.element("invoiceNumber", invoice.SZAMSZAM);
  w.element("invoiceIssueDate", DTOX(invoice.KIBDAT));
  w.element("completenessIndicator", "false");
  w.start("invoiceMain");
  w.start("invoice");
  if (invoice.modification()) reference(w, invoice);
  head(w, invoice, company);
  lines(w, lists, invoice, keys);
  summary(w, invoice, keys);
  return w.finish();
}

}  // namespace dz::online
