#include "session/named_operations.h"

#include <algorithm>
#include <stdexcept>

namespace dz::session {

void NamedOperations::set(std::string_view name, Operation operation) {
  if (std::find(names_.begin(), names_.end(), name) == names_.end())
    throw std::invalid_argument(std::string(caller_) + " calls no operation named " +
                                std::string(name));
  if (operation)
    operations_.insert_or_assign(std::string(name), std::move(operation));
  else
    operations_.erase(std::string(name));
}

void NamedOperations::call(std::string_view name, Session& session) const {
  const auto it = operations_.find(name);
  if (it == operations_.end()) return;
  // A copy: the operation may register or remove entries while it runs.
  const Operation operation = it->second;
  operation(session);
}

bool NamedOperations::has(std::string_view name) const {
  return operations_.find(name) != operations_.end();
}

}  // namespace dz::session
