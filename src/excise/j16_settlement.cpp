#include "excise/j16_settlement.h"

#include <cstdio>
#include <optional>

#include "core/text.h"
#include "excise/return_filer.h"

namespace dz::excise {

namespace {

struct NumberParts {
  std::string prefix;
  unsigned long long value = 0;
};

// nullopt when nothing but digits follows the prefix.
std::optional<NumberParts> parts_of(std::string_view number, int prefix) {
  const std::string_view text = trim(number);
  const std::size_t at = static_cast<std::size_t>(prefix < 0 ? 0 : prefix);
  if (text.size() <= at || text.size() - at > 18) return std::nullopt;
  NumberParts parts{std::string(text.substr(0, at)), 0};
  for (const char c : text.substr(at)) {
    if (c < '0' || c > '9') return std::nullopt;
    parts.value = parts.value * 10 + static_cast<unsigned>(c - '0');
  }
  return parts;
}

bool continues(const std::optional<NumberParts>& before, const std::optional<NumberParts>& next) {
  return before && next && before->prefix == next->prefix && next->value == before->value + 1;
}

void add_ranges(FormImport& form, char sheet, std::string_view CJOVENG,
                const std::vector<CertificateRange>& ranges) {
  int i = 0;
  for (const CertificateRange& r : ranges) {
    const std::string code = std::string("0") + sheet + "0001B" + code_number(++i);
    form.add(code + "BA", std::string(CJOVENG));
    form.add(code + "CA", "FLA");
    form.add(code + "DA", r.first);
    form.add(code + "EA", r.last);
  }
}

}  // namespace

std::vector<CertificateRange> certificate_ranges(const std::vector<std::string>& numbers,
                                                 int prefix) {
  std::vector<CertificateRange> ranges;
  std::optional<NumberParts> before;
  for (const std::string& number : numbers) {
    const std::optional<NumberParts> parts = parts_of(number, prefix);
    if (!ranges.empty() && continues(before, parts))
      ranges.back().last = number;
    else
      ranges.push_back({number, number});
    before = parts;
  }
  return ranges;
}

std::vector<CertificateRange> single_ranges(const std::vector<std::string>& numbers) {
  std::vector<CertificateRange> ranges;
  for (const std::string& number : numbers) ranges.push_back({number, number});
  return ranges;
}

FormImport j16_form(const session::Company& company, std::string_view FHADOAZ, Period period,
                    const std::vector<CertificateRange>& used,
                    const std::vector<CertificateRange>& cancelled) {
  FormImport form = company_form("NAV_J16", company);
  form.add("0A0001E0001LA", company.CEGADO);
  form.add("0A0001E0001EA", company.CJOVENG.substr(0, 8));
  form.add("0A0001E0001CA", form.name);
  add_company_address(form, company);
  form.add("0A0001F0001UA", "X");
  form.add("0A0001G0001OA", form_date(period.first));
  form.add("0A0001G001A", form_date(period.last));
  form.add("0A0001H0001TA", std::string(FHADOAZ));
  add_ranges(form, 'B', company.CJOVENG, used);
  add_ranges(form, 'C', company.CJOVENG, cancelled);
  return form;
}

std::string j16_file_name(std::string_view CKONYVTAR, Date first) {
  char yymm[8];
  std::snprintf(yymm, sizeof yymm, "%02d%02d", first.year() % 100, first.month());
  return std::string(trim(CKONYVTAR)) + yymm + ".xml";
}

}  // namespace dz::excise
