// The guarded form read (READE) and its leave-form question (KIKI).
//
// A plain read ignores Esc. READE lets Esc leave the form, but only after the
// user answered " Igen  " to "Vissza a menühöz:"; " Nem  " puts the cursor
// back into the field it was in, with the field's content unchanged.
#pragma once

#include "term/keyboard.h"
#include "ui/form.h"
#include "ui/kit.h"
#include "ui/procedures.h"

namespace dz::ui {

// Reads the form's pending fields with Esc enabled and bound to KIKI. True
// when the form ended through Esc and the user confirmed leaving (ESC "I").
bool READE(Form& form);

// The Esc action while READE runs: asks "Vissza a menühöz:" and, on
// " Igen  ", sets ESC to "I", unbinds Esc and pushes an Esc that ends the form.
void KIKI(Kit& kit, const term::KeyContext& context);

}  // namespace dz::ui
