// Opening a table's index files as the catalogue defines them. An index file
// is only used when its header says exactly what the catalogue wants; any
// other is rebuilt, never trusted.
#pragma once

#include <filesystem>

#include "data/catalogue.h"
#include "xbase/ntx_index.h"
#include "xbase/table.h"

namespace dz::data {

// Opens the indexes the catalogue keeps beside `table` (those not built on a
// look-up), in catalogue order, and sets order 1. Each file is built afresh
// when it is missing, damaged (unreadable header or pages, record numbers
// beyond the table, fewer or more entries than an index of every record
// has), or its key expression, FOR condition, unique flag or key
// size differs from the catalogue's (a field whose width changed changes the
// key size); with `rebuild` every one is built afresh. Indexes open before
// are closed first. Throws XbaseError when a file cannot be written.
void open_indexes(xbase::Table& table, const TableSpec& def, bool rebuild = false);

// True when the file at `ntx` is an index `table` can use as `index`.
bool index_matches(const std::filesystem::path& ntx, const IndexSpec& index,
                   const xbase::Table& table);
// The same for an index file already opened.
bool index_matches(const xbase::NtxIndex& file, const IndexSpec& index, const xbase::Table& table);

// Builds an index of a look-up afresh in `dir` (the year directory), opens it
// beside the table's other open indexes and makes it the controlling one.
void build_lookup_index(xbase::Table& table, const IndexSpec& index,
                        const std::filesystem::path& dir);

}  // namespace dz::data
