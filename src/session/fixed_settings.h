// Settings with one value for every run that other parts of the program
// test, and the texts of a table held by another workstation.
#pragma once

#include <string>

#include "core/cp852.h"

namespace dz::session {

struct FixedSettings {
  int CFT = 2, KEREK = 0;
  int CH = 11;  // width of an item code
  bool CNFT = false, SZLEVALL = false, DIJBEK = false, PDFS = false, DEVIZAS = false;
  bool CKORLIS = false, KIEGYES = false, FOGAS = false, ACSER = false, CISZKI = false;
  bool CLMEGJ = false, HP = false, MODRA = false;
  std::string NYELV, WSZC, KAFAFOK, XSZKT, KOVSZARMIG;
  std::string ATEKI = "U";
  std::string PLSZI = "N";
  std::string MATAT{"Más matat itt! "_cp};
  std::string MATATSZ{"Más matat itt!"_cp};
  std::string MATATJA{"Más matatja!  "_cp};
};

}  // namespace dz::session
