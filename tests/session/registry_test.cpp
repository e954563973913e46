// The registry the modules fill: names the callers know, start-up steps in
// their places and order.
#include "session/registry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "session/session.h"
#include "term/memory_backend.h"

namespace dz::session {
namespace {

// The members are built in the order they are declared: console_ is made on terminal_ and session_
// on console_, so reordering them would hand over an object not yet built.
class RegistryTest : public ::testing::Test {
 protected:
  term::MemoryBackend terminal_;
  term::Console console_{terminal_};
  Session session_{console_};
  Registry registry_;
};

// set refuses with std::invalid_argument a name the callers do not use, even one that is a single
// letter off; a known name is stored, and call runs it once.
TEST_F(RegistryTest, OnlyNamesTheCallerCallsAreTaken) {
  EXPECT_THROW(registry_.help.set("KOVETT", [](Session&) {}), std::invalid_argument);
  EXPECT_THROW(registry_.entry_points.set("FOZLISTA", [](Session&) {}), std::invalid_argument);
  int calls = 0;
  registry_.help.set("KOVET", [&](Session&) { ++calls; });
  registry_.help.call("KOVET", session_);
  EXPECT_EQ(calls, 1);
}

// clear removes the listing too: the call after it runs nothing and does not throw, so only the
// first form is recorded.
TEST_F(RegistryTest, ListingGetsTheFormAndIsClearedWithTheEntryPoints) {
  std::vector<ListForm> forms;
  registry_.entry_points.set_listing([&](Session&, ListForm form) { forms.push_back(form); });
  registry_.entry_points.call_listing(session_, ListForm::kDetailed);
  registry_.entry_points.clear();
  registry_.entry_points.call_listing(session_, ListForm::kSummary);
  EXPECT_EQ(forms, std::vector<ListForm>{ListForm::kDetailed});
}

// Steps are kept per place in the order they were added. Adding an existing name replaces that
// step where it stands, so run gives a2 before c, and b, which is at another place, does not run.
// has looks across all places.
TEST_F(RegistryTest, StartupStepsRunAtTheirPlaceInOrderAndAreReplacedByName) {
  std::vector<std::string> ran;
  const auto step = [&ran](std::string name) {
    return [&ran, name](Session&) { ran.push_back(name); };
  };
  StartupSteps& steps = registry_.startup;
  steps.add(StartupPlace::kTablesOpened, "a", step("a"));
  steps.add(StartupPlace::kYearFound, "b", step("b"));
  steps.add(StartupPlace::kTablesOpened, "c", step("c"));
  steps.add(StartupPlace::kTablesOpened, "a", step("a2"));  // replaced where it stands
  steps.run(StartupPlace::kTablesOpened, session_);
  EXPECT_EQ(ran, (std::vector<std::string>{"a2", "c"}));
  EXPECT_TRUE(steps.has("b"));
  EXPECT_FALSE(steps.has("d"));
}

}  // namespace
}  // namespace dz::session
