#include "excise/work_process.h"

#include "core/text.h"

namespace dz::excise {

std::string listed_user(std::string_view code) {
  const std::string padded = pad_right(code, 2);
  return padded < "02" ? "02" : padded;
}

}  // namespace dz::excise
