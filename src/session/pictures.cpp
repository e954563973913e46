#include "session/pictures.h"

#include "core/picture.h"
#include "core/text.h"

namespace dz::session {

std::string Pictures::bank_account(const std::string& account) const {
  return format(Value(account), trim(account).size() < 17 ? PBSZ16 : PBSZ);
}

}  // namespace dz::session
