// Operations that one part of the program calls by name and others supply:
// the main menu's entry points, the steps the help runs. The caller fixes
// the names it calls; a part registers its operation under one of them.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace dz::session {

struct Session;

using Operation = std::function<void(Session&)>;

class NamedOperations {
 public:
  // `names` must outlive the table; `caller` names the caller in errors.
  NamedOperations(std::span<const std::string_view> names, std::string_view caller)
      : names_(names), caller_(caller) {}

  // Registers (or replaces, or with an empty function removes) an operation.
  // Throws std::invalid_argument for a name the caller never calls, so that
  // a misspelt registration is found at once.
  void set(std::string_view name, Operation operation);
  // Runs the operation registered under `name`; nothing when there is none.
  void call(std::string_view name, Session& session) const;
  bool has(std::string_view name) const;
  void clear() { operations_.clear(); }

 private:
  std::span<const std::string_view> names_;
  std::string_view caller_;
  std::map<std::string, Operation, std::less<>> operations_;
};

}  // namespace dz::session
