#include "session/printer.h"

namespace dz::session {

bool Printer::set_port(const std::string& code) {
  DUPLEXKI = code == "D" ? "\x1BoS" : "";
  DUPLEXBE = code == "L" ? "\x1BoV" : "";
  if (code == "1" || code == "2" || code == "3") {
    LPORT = "lpt" + code;
  } else if (code == "W" || code == "D" || code == "L") {
    LPORT = code;
  } else {
    return false;
  }
  return true;
}

}  // namespace dz::session
