/*
 * Gives POSIX systems lp as the print command; raw spooling there always throws.
 */
#include <stdexcept>

#include "spooler.h"

namespace dz::kpw::platform {

std::optional<std::string> default_print_command() {
  return "lp";
}

void spool_raw(const std::string&, std::string_view) {
  throw std::runtime_error("this system prints through a print command, not a spooler");
}

}  // namespace dz::kpw::platform
