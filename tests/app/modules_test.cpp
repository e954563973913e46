// A module's registration, on a whole run over a real installation: its
// start-up steps run at their places, the main menu calls its operation and
// F1 reaches its help step.
#include "app/modules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "core/text.h"
#include "setup/setup.h"
#include "support/temp_dir.h"
#include "term/memory_backend.h"
#include "ui/form.h"

namespace dz::app {
namespace {

using session::Registry;
using session::StartupPlace;
namespace key = term::key;

// A module that notes what reached it.
struct FakeModule {
  std::vector<std::string> events;

  void register_into(Registry& registry) {
    const auto note = [this](std::string event) {
      return [this, event](Session&) { events.push_back(event); };
    };
    // Added out of order: each runs at its own place.
    registry.startup.add(StartupPlace::kTablesOpened, "tables", note("tables opened"));
    registry.startup.add(StartupPlace::kYearFound, "year", note("year found"));
    registry.startup.add(StartupPlace::kRegisterOpened, "register", note("register opened"));
    registry.startup.add(StartupPlace::kConstantsRead, "constants", [this](Session& s) {
      events.push_back("constants read " + std::string(trim(s.buffer().text("XKONSEV"))));
    });
    registry.entry_points.set("FOZNBE", [this](Session& s) { job_form(s); });
    registry.help.set("KOVET", [this](Session& s) {
      events.push_back("help");
      s.buffer().set("XSZARMIG", pad_right("SZ000001", 12));
    });
  }

  // A form with the certificate number, left with Enter after F1.
  void job_form(Session& s) {
    events.push_back("FOZNBE");
    s.buffer().set("XSZARMIG", std::string(12, ' '));
    ui::Form form(s.kit);
    form.add(6, 48,
             ui::bind([&s] { return s.buffer().get("XSZARMIG"); },
                      [&s](const Value& v) { s.buffer().set("XSZARMIG", v); }, "XSZARMIG"));
    form.read();
    events.push_back("certificate " + std::string(trim(s.buffer().text("XSZARMIG"))));
  }
};

TEST(Modules, ARegistrationReachesTheStartUpTheMenuAndTheHelp) {
  dz::testing::TempDir dir("dz_modules");
  setup::Options options;
  options.root = dir.path() / "root";
  options.year = 2023;
  const setup::Installation inst = setup::create_installation(options);

  FakeModule module;
  term::MemoryBackend terminal;
  // The date; Forgalom, item 1; F1 and Enter in the form; Esc twice to leave.
  terminal.type({key::kEnter});
  terminal.type_text("f1");
  terminal.type({key::kF1, key::kEnter, key::kEsc, key::kEsc});
  term::Console console(terminal);
  StartOptions start;
  start.working_dir = inst.year;
  const int code = run_program(console, {inst.where, inst.year_text}, start,
                               {[&module](Registry& r) { module.register_into(r); }});

  EXPECT_EQ(code, 0);
  EXPECT_EQ(module.events,
            (std::vector<std::string>{"year found", "constants read 2023", "register opened",
                                      "tables opened", "FOZNBE", "help", "certificate SZ000001"}));
  EXPECT_EQ(terminal.keys_left(), 0u);
}

}  // namespace
}  // namespace dz::app
