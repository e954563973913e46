#include "online/vat_rate.h"

#include "core/cp852.h"
#include "core/text.h"

namespace dz::online {

std::string_view vat_code(const session::VatKey& key) {
  return std::string_view(key.KAFAKULCS).substr(0, 2);
}

VatRate vat_rate(const session::VatKey& key, std::string_view NAFASZ) {
  const std::string_view code = vat_code(key);
  VatRate rate;
  if (NAFASZ.find("," + std::string(code) + ",") != std::string_view::npos) {
    rate.kind = VatRate::Kind::kPercentage;
    rate.percentage = Decimal::parse(code).value_or(Decimal()) / Decimal(100);
    return rate;
  }
  if (trim(code) == "FO") {
    rate.kind = VatRate::Kind::kDomesticReverseCharge;
    return rate;
  }
  rate.kind = trim(code) == "AK" ? VatRate::Kind::kOutOfScope : VatRate::Kind::kExemption;
  rate.case_code = std::string(trim(key.KVCASE));
  const std::string_view description =
      key.KAFAKULCS.size() > 3 ? std::string_view(key.KAFAKULCS).substr(3) : std::string_view();
  rate.reason = std::string(trim(description)) + " " + std::string(trim(code));
  return rate;
}

VatRate exempt_MN(const session::VatKey& MN) {
  VatRate rate;
  rate.case_code = std::string(trim(MN.KVCASE));
  rate.reason = "Adómentes MN"_cp;
  return rate;
}

}  // namespace dz::online
