// The printer set-up of the workstation and the printer control strings of
// the documents (Epson ESC/P).
#pragma once

#include <string>

#include "core/cp852.h"

namespace dz::session {

struct Printer {
  std::string LPORT;  // "lpt1".."lpt3", or "W", "D", "L"
  std::string DUPLEXKI, DUPLEXBE;
  std::string CONDENSBE = "\x0F", CONDENSKI = "\x12";
  std::string ELITBE = "\x1BM", ELITKI = "\x1BP";
  std::string DUPBE = "\x0E", DUPKI = "\x14";
  int LSOR = 64;
  bool VIEW = false;  // an outside viewer is installed
  bool KPWS = true, KPDFS = true;
  // Vertical and horizontal line characters of printed forms.
  std::string FV{"│"_cp}, VV{"─"_cp};
  std::string NL = "\r\n";
  int PAPE = 1;

  // Sets LPORT and the duplex strings from the workstation's printer code
  // (XNYPORT); false for a code that names no printer.
  bool set_port(const std::string& code);
};

}  // namespace dz::session
