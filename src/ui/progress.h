// The sign of life of a long job: what it is doing and how far it got, on
// the message row ("Ellenőrzés 120 / 5000"), drawn at once; and, when the
// job is done, the keys typed while it ran dropped, so that none of them is
// taken as the answer to whatever comes next.
#pragma once

#include <string_view>

#include "ui/kit.h"

namespace dz::ui {

// `what`, then "done / total" (just "done" when the total is not known, 0),
// then what is counted, when it is named ("PDF: 3 / 12 oldal").
void show_progress(Kit& kit, std::string_view what, long done, long total = 0,
                   std::string_view unit = {});

// Clears the message row and drops what was typed meanwhile.
void end_progress(Kit& kit);

}  // namespace dz::ui
