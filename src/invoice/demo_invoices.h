// Invoices of a demo year, stored the way invoice entry stores them: to
// customers for items, for the distilling fee and spirit tax of a job, a
// correction, and the storno of the first one.
#pragma once

#include <filesystem>

namespace dz::invoice {

// Into the invoice tables of `year_dir` (business year `year`), whose
// customers, items and constants are in place. Throws XbaseError.
void store_demo_invoices(const std::filesystem::path& year_dir, int year);

}  // namespace dz::invoice
