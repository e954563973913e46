#include "excise/restore_history.h"

#include "core/text.h"

namespace dz::excise {

bool listed_restore(const Restore& r, std::string_view company_dir, std::string_view year,
                    const Period& period) {
  return upper(trim(r.folder)) == upper(trim(company_dir)) && trim(r.year) == trim(year) &&
         period.holds(r.restored);
}

}  // namespace dz::excise
