// The remark of a job lives in the field TNMEGJ; registers kept by earlier
// versions have it in the memo MEGJEGYZ.
#pragma once

#include "session/session.h"

namespace dz::reg {

// Moves every job's memo remark into TNMEGJ, its line breaks turned into
// "; " and cut to the field, and empties the memo. What the cut leaves out
// is kept in megjegyz.txt in the year directory. A start-up step: the
// register is open.
void move_remarks_out_of_memos(session::Session& session);

// The memo's line breaks as "; " (hard and soft returns alike).
std::string memo_as_line(std::string_view memo);

}  // namespace dz::reg
