// The J16 settlement of certificate numbers: the ranges of the certificates
// used in a period and the certificates cancelled in it, and the form's
// fields for them. Plain values in, ranges and the form out; the register is
// read by NAV_J16.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "excise/form_import.h"
#include "excise/period.h"
#include "session/company.h"

namespace dz::excise {

// First and last certificate number of a range, as stored.
struct CertificateRange {
  std::string first;
  std::string last;
};

// The ranges of `numbers` (certificate numbers in their order). A number is
// its letter prefix of `prefix` characters (the series' shape) and the
// digits after it; a number continues the range before it when it has the
// same prefix and its digits count one more. A number without digits
// after the prefix stands alone.
std::vector<CertificateRange> certificate_ranges(const std::vector<std::string>& numbers,
                                                 int prefix);

// Each cancelled certificate is a range of its own.
std::vector<CertificateRange> single_ranges(const std::vector<std::string>& numbers);

// The form of the period: the header, the used ranges on sheet B and the
// cancelled certificates on sheet C.
FormImport j16_form(const session::Company& company, std::string_view FHADOAZ, Period period,
                    const std::vector<CertificateRange>& used,
                    const std::vector<CertificateRange>& cancelled);

// The file name: the company's directory name, the year and month of the
// period's first day.
std::string j16_file_name(std::string_view CKONYVTAR, Date first);

}  // namespace dz::excise
