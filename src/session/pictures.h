// The picture masks of input fields and printed numbers, the same for every
// run.
#pragma once

#include <string>

namespace dz::session {

struct Pictures {
  std::string PCEF = std::string(14, 'A');
  std::string PI = "@R! XXXXXXXXXXX ";
  std::string PSZ = "@K! X99999";
  std::string PADO = "@R 99999999-9-99";
  std::string PBSZ16 = "@R 99999999-99999999";
  std::string PBSZ = PBSZ16 + "-99999999";
  std::string P2 = "99";
  std::string P21 = "@E 99.9";
  std::string PZ21 = "@EZ 99.9";
  std::string P22 = "@E 99.99";
  std::string PZ22 = "@EZ 99.99";
  std::string P3 = "999";
  std::string PZ3 = "@Z " + P3;
  std::string P31 = "@E 999.9";
  std::string PZ31 = "@EZ 999.9";
  std::string P4 = "9999";
  std::string PZ4 = "@Z " + P4;
  std::string P41 = "@E 9999.9";
  std::string P42 = "@E 9999.99";
  std::string P5 = "99999";
  std::string P51 = "@E 99999.9";
  std::string PZ52 = "@ZE 99999.99";
  std::string P53 = "@E 999999.99";
  std::string PMI = "@ZE 999,999.99";
  std::string PDMI = "@Z 999,999.99";
  std::string P6 = "999999";
  std::string PZ6 = "@Z " + P6;
  std::string P61 = "@E 999999.9";
  std::string P7 = "9999999";
  std::string P8 = "99999999";
  std::string P9 = "999999999";
  std::string PE9 = "@E 999,999,999";
  std::string PZE9 = "@EZ 999,999,999";
  std::string P92 = "@E 999999999.99";
  std::string PZ92 = "@EZ 999999999.99";
  std::string P10 = "9999999999";
  std::string PKI = "@E 999,999,999.99";
  std::string PEAKI = "@E 999999999.99";

  // A bank account number with the picture its length calls for.
  std::string bank_account(const std::string& account) const;
};

}  // namespace dz::session
