/*
 * Works out the amounts of the tax-audit export from the invoice lines and the year's VAT codes.
 * AeaVatCodes answers whether a code is a percentage, which rate it names and where it stands in
 * the code list. line_amounts gives each line's net, VAT and gross. vat_rows sums the nets per
 * code for the invoice summary and takes the VAT from the invoice's own rate columns, and
 * has_exempt_line drives the exemption clause.
 */
#include "excise/aea_amounts.h"

#include <algorithm>

#include "core/text.h"
#include "invoice/vat_totals.h"

namespace dz::excise {

AeaVatCodes::AeaVatCodes(std::vector<std::string> codes, std::string NAFASZ)
    : codes_(std::move(codes)), NAFASZ_(std::move(NAFASZ)) {}

bool AeaVatCodes::percentage(std::string_view code) const {
  // The commas make only a whole entry match: "2" is not found inside ",27,". The code is searched
  // untrimmed, so its padding must match the list's. A blank code is never a percentage.
  return !trim(code).empty() && NAFASZ_.find("," + std::string(code) + ",") != std::string::npos;
}

int AeaVatCodes::rate(std::string_view code) const {
  // Only the whole part of the trimmed code is taken; a code that is no number gives 0.
  return static_cast<int>(Decimal::parse(trim(code)).value_or(Decimal()).whole());
}

std::size_t AeaVatCodes::place(std::string_view code) const {
  auto found = std::find(codes_.begin(), codes_.end(), code);
  // An unknown code goes under MN. When MN is missing too, the result is the list's size, and
  // vat_rows drops that line.
  if (found == codes_.end()) found = std::find(codes_.begin(), codes_.end(), "MN");
  return static_cast<std::size_t>(found - codes_.begin());
}

AeaLineAmounts line_amounts(const AeaLine& line, const AeaVatCodes& codes) {
  AeaLineAmounts a;
  a.net = invoice::line_value(line.AR, line.MENNYI);
  a.percentage = codes.percentage(line.AFAKULCS);
  a.gross = a.net;
  if (a.percentage) {
    const Decimal rate(codes.rate(line.AFAKULCS));
    // VAT and gross are each rounded from the net, not added up: a net of 1000.00 at 27 gives VAT
    // 270.00 and gross 1270.00.
    a.vat = (a.net * rate / Decimal(100)).round(2);
    a.gross = (a.net * (Decimal(1) + rate / Decimal(100))).round(2);
  }
  return a;
}

std::vector<AeaVatRow> vat_rows(const AeaInvoice& invoice, const AeaVatCodes& codes) {
  std::vector<Decimal> totals(codes.codes().size());
  for (const AeaLine& line : invoice.lines) {
    const std::size_t at = codes.place(line.AFAKULCS);
    if (at < totals.size()) totals[at] += line_amounts(line, codes).net;
  }
  std::vector<AeaVatRow> rows;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    // Codes whose nets sum to zero produce no summary row.
    if (totals[i].is_zero()) continue;
    const std::string& code = codes.codes()[i];
    AeaVatRow row{totals[i].round(0), "0", Decimal(), Decimal()};
    if (codes.percentage(code)) {
      const int rate = codes.rate(code);
      const auto column = invoice.rate_columns.find(rate);
      // The VAT of a row comes from the header's column for the rate, not from the lines' VATs. A
      // rate with no column gives 0 VAT, and a code that is no percentage keeps "0" and 0 VAT.
      const Decimal base = column == invoice.rate_columns.end() ? Decimal() : column->second;
      row.code = code;
      row.vat = (base * Decimal(rate) / Decimal(100)).round(0);
    }
    row.gross = row.net + row.vat;
    rows.push_back(std::move(row));
  }
  return rows;
}

bool has_exempt_line(const AeaInvoice& invoice, const AeaVatCodes& codes) {
  return std::any_of(invoice.lines.begin(), invoice.lines.end(),
                     [&codes](const AeaLine& line) { return !codes.percentage(line.AFAKULCS); });
}

}  // namespace dz::excise
