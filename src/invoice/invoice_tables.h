// Finding invoices and their lines in the open invoice tables, in the order
// of their key (number + type). Records marked deleted are passed over. Each
// moves the table's record pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/table.h"

namespace dz::invoice {

// Positions `invoices` on the invoice; false when there is none.
bool find_invoice(xbase::Table& invoices, std::string_view number, std::string_view type);

// The highest number stored in the series (the types beginning with
// `series`); blank when the series is empty.
std::string last_in_series(xbase::Table& invoices, char series);

// Whether an invoice of the series holds `number`, whatever its type.
bool number_taken(xbase::Table& invoices, std::string_view number, char series);

// The number of the storno stored for the invoice numbered `original`.
std::optional<std::string> storno_of(xbase::Table& invoices, std::string_view original);

// The record numbers of the invoice's lines.
std::vector<std::uint32_t> line_records(xbase::Table& lines, std::string_view number,
                                        std::string_view type);

}  // namespace dz::invoice
