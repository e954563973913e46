// Writing the record buffer into the current table under a lock: a new
// record appended, or the current one changed.
#pragma once

#include "session/session.h"

namespace dz::master {

// Stamps the workstation code (XUR) and the processing date (XMODDAT), then
// appends a record holding the buffer. False, after "Más matat itt! ", when
// no record could be added.
bool store_new_record(session::Session& s);
// Writes the buffer over the current record (for a customer after the change
// journal). False, after "Más matat itt! ", when the record stays locked.
bool store_current_record(session::Session& s);

// The buffer variable of the current table's key field ("XVSZKOD").
std::string key_variable(const session::Session& s);

}  // namespace dz::master
