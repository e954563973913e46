#include "master/joker.h"

#include "core/cp852.h"

namespace dz::master {

bool JOKER(session::Session& s) {
  s.screen().MFEL = 1;
  s.kit.ALKERD(0, "Jó:"_cp, {"Igen", "Nem"});
  return s.screen().MFEL == 1;
}

}  // namespace dz::master
