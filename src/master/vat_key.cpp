#include "core/cp852.h"
#include "data/tables.h"
#include "master/field_checks.h"
#include "master/record_form.h"

namespace dz::master {

bool SZAFAELL(session::Session& s) {
  const std::string& code = s.buffer()[data::cikk::AFAKULCS];
  for (const session::VatKey& key : s.lists.vat_keys)
    if (key.KAFAKULCS.starts_with(code))
      return key.KHVK || refuse(s, "Ez az ÁFA kulcs számlán nem használható!"_cp);
  return refuse(s, "Nincs ilyen ÁFA kulcs!"_cp);
}

}  // namespace dz::master
