// Invoices of a demo year, stored the way invoice entry stores them: to
// customers for items, for the distilling fee and spirit tax of a job, a
// correction, and the storno of the first one.
#pragma once

#include <filesystem>

#include "session/paths.h"

namespace dz::invoice {

// Into the invoice tables of the year directory of `paths` (business year
// `year`), whose customers, items and constants are in place, as are the
// company record and the VAT keys of the root. From 2021, when invoices are
// reported, each gets its invoice data document, checked against the
// schemas in `schemas`. Throws XbaseError, std::runtime_error for a
// document the schemas refuse.
void store_demo_invoices(const session::Paths& paths, int year,
                         const std::filesystem::path& schemas);

}  // namespace dz::invoice
