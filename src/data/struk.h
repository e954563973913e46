// Bringing a table up to the structure the program expects (`STRUK`).
//
// A conversion never loses a record. It keeps the table where it is while it
// copies the table (and its memo file) to the backup "X" + the name without
// its first letter (Xevo for vevo) and builds the converted table beside it
// under the backup name + "_new". Once that is complete and on disk, a marker
// file (backup name + "_new.ok") commits the conversion, as soon as its whole
// text is written (a marker cut short commits nothing); only then is the new
// table renamed over the old one (memo file first) and the backup removed.
// A run that dies before the marker leaves the old table untouched; one that
// dies after it leaves everything the next run needs to finish the job
// (`recover_conversion`).
//
// Values are carried over field by field, matched by name: a field missing
// from the new structure is dropped, a new field starts blank, a C field is
// cut or padded to its new width, an N field re-formatted to its new width and
// decimals, a memo keeps its text. A field whose type changed goes through its
// text: N to C gives the number as stored, C to N reads the text as a number
// (0 when it is none), D to C gives YYYYMMDD and C to D reads that form, L to
// C gives "T" or "F"; a change that has no sensible text (D to N, L to D ...)
// leaves the new field blank. Deleted records stay deleted.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "data/access.h"
#include "data/session.h"
#include "xbase/file_system.h"

namespace dz::data {

// A conversion that could not be made or finished. The message names the
// table, the file that failed and what went wrong. When it is thrown before
// the commit the table is as it was: nothing was changed, and nothing made
// for the conversion is left. When it is thrown after the commit the next
// recover_conversion finishes the conversion.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the table open under the alias `name` (or, when no area has that
// alias, the current one) against the structure wanted for `name` and
// converts it when a field's name, type, width or decimals differ or the
// field count does. A table that needs nothing is neither moved nor
// rewritten. On return the table is open in the same work area under the same
// alias, exclusively and without indexes when it was converted; the current
// work area is unchanged. Throws ConversionError when the conversion cannot be
// made (for example when the backup cannot be written), std::invalid_argument
// for a name without a wanted structure; after a failure past the commit the
// table is closed, as its files may have been replaced under it.
//
// Every file is reached through `files`, which must outlive the table left
// open.
void STRUK(DataSession& session, std::string_view name,
           xbase::FileSystem& files = xbase::default_file_system());

// Finishes a conversion of table `name` in `dir` that a previous run
// committed but did not complete, or removes the remains of one it did not
// commit; when the table file itself is missing but its backup is there, the
// backup is put back in its place. Call it before opening the table. Returns
// true when anything was done. Throws ConversionError when a file cannot be
// moved; the next call takes up where this one stopped.
bool recover_conversion(const std::filesystem::path& dir, std::string_view name,
                        xbase::FileSystem& files = xbase::default_file_system());

// The start-up's way to open a table that is checked at every start:
// recover_conversion, NETUSE exclusively in the current area (alias `name`),
// then STRUK. False when the table cannot be opened (reason in `failure`);
// ConversionError passes through.
bool open_checked(DataSession& session, const std::filesystem::path& dir, std::string_view name,
                  int attempts, OpenFailure* failure = nullptr);

// The points between the steps of a conversion, for tests that interrupt it.
enum class ConversionStep {
  kBackupWritten,    // the backup is complete and on disk
  kNewTableStarted,  // the new table exists, still empty
  kNewTableBuilt,    // the converted table is complete and on disk, not committed
  kCommitted,        // the marker is on disk
  kMemoMoved,        // the new memo file has replaced the old one
  kTableMoved,       // the new table file has replaced the old one
  kBackupRemoved,    // only the marker is left
};
// Called at each step of every conversion; an empty function removes it.
void set_conversion_probe(std::function<void(ConversionStep)> probe);

}  // namespace dz::data
