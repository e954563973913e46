#include "data/tables.h"
#include "master/field_checks.h"

namespace dz::master {

bool SZAFAELL(session::Session& s) {
  const std::string& code = s.buffer()[data::cikk::AFAKULCS];
  for (const session::VatKey& key : s.lists.vat_keys)
    if (key.KAFAKULCS.starts_with(code)) return key.KHVK;
  return false;
}

}  // namespace dz::master
