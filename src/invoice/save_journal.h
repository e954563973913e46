// The intent journal of an invoice save: before the first write to the
// invoice tables, what the save is about to change is kept in the year
// directory, durably, so that a save that does not finish (a write refused,
// the program killed, the power gone) can be rolled back, the next time the
// tables are opened or before the next save, to the tables as they were.
//
// The journal holds the record counts of both tables before the save and the
// records the save changes in place, as they were; records the save appends
// lie beyond those counts. While it exists the save counts as unfinished;
// removing it completes the save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "xbase/file_system.h"
#include "xbase/table.h"

namespace dz::invoice {

// A record of one of the two tables as it was.
struct RecordImage {
  enum class Of : char { kInvoices = 'S', kLines = 'T' };
  Of table = Of::kInvoices;
  std::uint32_t recno = 0;
  bool deleted = false;
  std::vector<xbase::Value> fields;  // in the table's field order, memo text included
};

struct SaveJournal {
  std::uint32_t invoices = 0;  // szamla's record count before the save
  std::uint32_t lines = 0;     // tetel's
  std::vector<RecordImage> records;
};

// The record as it stands now.
RecordImage image_of(const xbase::Table& table, RecordImage::Of of);

// The journal of the year directory `year`.
std::filesystem::path journal_file(const std::filesystem::path& year);

// Writes the journal and returns once it is on the disk under its name; a
// journal that could not be written whole is not left under it. Throws
// XbaseError.
void write_journal(xbase::FileSystem& files, const std::filesystem::path& file,
                   const SaveJournal& journal);
// The journal left by a save that did not finish; nullopt when there is none
// (a journal cut short was never acted on, and counts as none).
std::optional<SaveJournal> read_journal(xbase::FileSystem& files,
                                        const std::filesystem::path& file);
// Completes the save. Throws XbaseError.
void remove_journal(xbase::FileSystem& files, const std::filesystem::path& file);

// Puts both tables back as the journal found them: changed records get
// their old fields and deleted flag, appended ones lose their key and are
// marked deleted (the next pack drops them). Throws XbaseError.
void roll_back(xbase::Table& invoices, xbase::Table& lines, const SaveJournal& journal);

}  // namespace dz::invoice
