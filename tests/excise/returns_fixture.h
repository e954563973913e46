// What the scenario tests of the returns share: an installation without demo
// data, a company with a premises address and the directory name ABC, the
// customers of the jobs, the files the returns write, and a stand-in form
// filler named by the `form_filler` setting.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/cp852.h"
#include "support/listing_register.h"
#include "support/stand_in_programs.h"

namespace dz::testing {

class ReturnsTest : public ScenarioTest {
 protected:
  ReturnsTest() : ScenarioTest({.demo_data = false}) {}

  void SetUp() override {
    s.set_context("divavo");
    session::Company& c = s.company;
    c.CEGN = "Kökény & Társa Kft."_cp;
    c.CEGADO = "12345676213";
    c.CJOVENG = "HU00012345678";
    c.CKONYVTAR = "ABC";
    c.CEGIRSZAM = "3895";
    c.CEGHELY = "Gönc"_cp;
    c.CEGUTCA = "Fő"_cp;
    c.CEGKOZTERJ = "utca";
    c.CEGHAZSZ = "12";
    c.CEGEMEL = "2";
    c.CEGAJTO = "5";
    c.TIR = "3896";
    c.TH = "Telkibánya"_cp;
    c.TUCA = "Patak";
    c.TUKJ = "köz"_cp;
    c.THAZ = "3/A";
    s.workstation.FHADOAZ = "8123456786";
    const std::vector<std::vector<std::string_view>> customers = {
        {"1001", "Őri Ödön"_cp, "8234567897", "3895", "Gönc"_cp, "Kossuth", "utca", "4"},
        {"1002", "Szabó & <Fia>"_cp, "8345678908", "3896", "Telkibánya"_cp, "Petőfi"_cp, "tér"_cp,
         "1/B"},
        {"1003", "Nagy Péter"_cp, "8456789019", "3897", "Abaújvár"_cp, "Fő"_cp, "út"_cp, "22"},
    };
    for (const auto& c : customers)
      add_record(s, "vevo",
                 {{"VSZKOD", c[0]},
                  {"VSZNEV", c[1]},
                  {"ADOSZAM", c[2]},
                  {"IRSZAM", c[3]},
                  {"HELYSEG", c[4]},
                  {"UTCA", c[5]},
                  {"KOZTERJ", c[6]},
                  {"HAZSZAM", c[7]}});
  }

  std::filesystem::path root() const { return inst.installation().root; }
  std::filesystem::path year(std::string_view file) const {
    return inst.installation().year / file;
  }
  // The import file as the form filler is given it.
  std::filesystem::path return_file(std::string_view form, std::string_view name) const {
    return root() / "anyk" / form / "2024" / name;
  }

  // The stand-in form filler, named by the setting.
  StandIn& form_filler() {
    if (!filler_) {
      const std::filesystem::path dir = root() / "anyk-program";
      std::filesystem::create_directories(dir);
      filler_.emplace(dir, "abevjava_start");
      s.settings.form_filler = filler_->program();
    }
    return *filler_;
  }

 private:
  std::optional<StandIn> filler_;
};

}  // namespace dz::testing
