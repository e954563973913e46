// The labels and the input fields of each master table's form, and the
// labels of the invoice header. record_form.h chooses among them.
#pragma once

#include "session/session.h"
#include "ui/form.h"

namespace dz::master {

void customer_labels(session::Session& s);
void customer_fields(session::Session& s, ui::Form& form);

void mash_kind_labels(session::Session& s);
void mash_kind_fields(session::Session& s, ui::Form& form);

void item_labels(session::Session& s);
void item_fields(session::Session& s, ui::Form& form);

void constants_labels(session::Session& s);
void constants_fields(session::Session& s, ui::Form& form);

void invoice_header_labels(session::Session& s);

}  // namespace dz::master
