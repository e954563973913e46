// The users of the installation as the workstation table `param` names
// them, read for the operator statements: code, name and the days of the
// right, in the table's order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "session/session.h"

namespace dz::excise {

struct User {
  std::string code;  // US, as stored (two characters)
  std::string name;  // AZON, as stored
  Date first, last;  // KEZDD, VEGD
};

// Reads `param` of the root, opened shared in a free work area and closed
// again with the previous table selected. nullopt, after telling the user,
// when it cannot be opened.
std::optional<std::vector<User>> read_users(session::Session& s);

// The first user with the code (compared without trailing blanks); nullptr
// for a code nobody has.
const User* user_with_code(const std::vector<User>& users, std::string_view code);

}  // namespace dz::excise
