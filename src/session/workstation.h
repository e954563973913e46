// The workstation the session runs on and the rights it has. The X
// variables of `param` (XUS, XAZON, XKEPMER, XNYPORT, XKIEMEL, XLOGIN,
// XPASSWORD, XXMLKULCS, XTECHKULCS ...) stay in the record buffer.
#pragma once

#include <string>

namespace dz::session {

struct Workstation {
  std::string FHADOAZ;    // ADOAZON of `param` when the table has it
  std::string JOGSZ;      // right code, one character; lower is more
  std::string SZAMLAZTA;  // trimmed XAZON
};

}  // namespace dz::session
