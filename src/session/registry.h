// Where the business modules meet the shell. Each module folder has one
// registration function that adds what it brings: its operations under the
// names the main menu calls, the steps it gives the F1 help, and the steps
// it runs at their places in the start-up. The shell knows only this.
//
// A module registers itself so:
//
//   void register_module(session::Registry& registry) {
//     registry.entry_points.set("FOZNBE", FOZNBE);
//     registry.help.set("KOVET", propose_certificate_number);
//     registry.forms.set("KIADIG", KIADIG);
//     registry.startup.add(session::StartupPlace::kConstantsRead, "BIZSZERK", BIZSZERK);
//   }
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp852.h"
#include "session/named_operations.h"

namespace dz::session {

// What an operation that is not part of this build yet tells the user.
inline constexpr std::string_view kNotAvailable = "Ez a menüpont még nem érhető el."_cp;

// The forms of the register listing (FOZLISTA), items 2 to 4 of Forgalom.
enum class ListForm { kOneLine, kDetailed, kSummary };
using Listing = std::function<void(Session&, ListForm)>;

// The operations the main menu calls, by name. An operation finds its
// context in the session's menu context: the table the menu selected
// (ALLOMANY, AKTALL ...), ANYOM for the output. BONGESZ browses AKTALL
// ("divavo", "szamla" or "adoelsz"), OSAKEZ is called with "szamla" as
// AKTALL. A name nobody has registered does nothing here; the menu tells
// the user that the item is not available yet.
class EntryPoints : public NamedOperations {
 public:
  static constexpr std::array<std::string_view, 17> kNames = {
      "FELVITEL", "KERESES",   "LISTA",     "NAVBEJ",  "FOZNBE", "BONGESZ",
      "NAV_J22",  "NAV_J16",   "BIZONY",    "LISTASZ", "AHEASZ", "OSAKEZ",
      "ADOLISTA", "CEFREKESZ", "SZESZKESZ", "KEZELO",  "NYOMI"};

  EntryPoints() : NamedOperations(kNames, "the main menu") {}

  // FOZLISTA, which takes the form of the listing.
  void set_listing(Listing listing) { listing_ = std::move(listing); }
  void call_listing(Session& session, ListForm form) const;
  bool has_listing() const { return static_cast<bool>(listing_); }

  void clear();

 private:
  Listing listing_;
};

// The steps of the F1 help that modules supply. KOVET: the certificate
// number proposal while XSZARMIG is edited; it puts the next number into
// XSZARMIG when the job has none.
class HelpSteps : public NamedOperations {
 public:
  static constexpr std::array<std::string_view, 1> kNames = {"KOVET"};
  HelpSteps() : NamedOperations(kNames, "the help") {}
};

// Steps that a form of one module runs and another module supplies.
// KIADIG: the customer's history panel, as the customer form's fifth line of
// spirit distilled elsewhere is left. BIZSZERK: the shapes of the document
// numbers, made again after the constants of the year were changed.
class FormSteps : public NamedOperations {
 public:
  static constexpr std::array<std::string_view, 2> kNames = {"KIADIG", "BIZSZERK"};
  FormSteps() : NamedOperations(kNames, "the forms") {}
};

// The places of the start-up where modules' steps run, in its order.
enum class StartupPlace {
  kYearFound,       // the year's tables exist; before the run log is written
  kConstantsRead,   // the year's constants are in the record buffer
  kRegisterOpened,  // the register is open with its indexes
  kTablesOpened,    // every table of the year is open
};

class StartupSteps {
 public:
  // Adds `step` at `place`, after the steps already there; a step of the
  // same name is replaced where it stands.
  void add(StartupPlace place, std::string_view name, Operation step);
  // Runs the steps of `place` in the order they were added.
  void run(StartupPlace place, Session& session) const;
  bool has(std::string_view name) const;

 private:
  struct Step {
    StartupPlace place;
    std::string name;
    Operation run;
  };
  std::vector<Step> steps_;
};

struct Registry {
  EntryPoints entry_points;
  HelpSteps help;
  FormSteps forms;
  StartupSteps startup;
};

// A module's registration function.
using ModuleRegistration = std::function<void(Registry&)>;

}  // namespace dz::session
