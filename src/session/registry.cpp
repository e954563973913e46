#include "session/registry.h"

#include <algorithm>

namespace dz::session {

void EntryPoints::call_listing(Session& session, ListForm form) const {
  if (!listing_) return;
  const Listing listing = listing_;  // it may register entries while it runs
  listing(session, form);
}

void EntryPoints::clear() {
  NamedOperations::clear();
  listing_ = nullptr;
}

void StartupSteps::add(StartupPlace place, std::string_view name, Operation step) {
  const auto same = [name](const Step& s) { return s.name == name; };
  const auto it = std::find_if(steps_.begin(), steps_.end(), same);
  if (it == steps_.end())
    steps_.push_back(Step{place, std::string(name), std::move(step)});
  else
    *it = Step{place, std::string(name), std::move(step)};
}

void StartupSteps::run(StartupPlace place, Session& session) const {
  for (const Step& step : steps_)
    if (step.place == place) step.run(session);
}

bool StartupSteps::has(std::string_view name) const {
  return std::any_of(steps_.begin(), steps_.end(),
                     [name](const Step& s) { return s.name == name; });
}

}  // namespace dz::session
