// A table the operator statements build in the year directory for the
// moment: made anew (replacing one a earlier run left), opened exclusively,
// indexed, and removed with its memo and index files when it goes out of
// scope, also when an error ends the statement, so none is left half made.
// A statement whose tables stay until the next run keeps them once they are
// complete; their indexes go all the same.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "xbase/structure.h"
#include "xbase/table.h"

namespace dz::excise {

class ScratchTable {
 public:
  ScratchTable(const std::filesystem::path& year_dir, std::string_view name,
               const xbase::Structure& structure);
  ~ScratchTable();
  ScratchTable(const ScratchTable&) = delete;
  ScratchTable& operator=(const ScratchTable&) = delete;

  xbase::Table& table() { return *table_; }
  // Builds the index file `name`.ntx on `expression` and makes it the order.
  void index(std::string_view name, std::string_view expression);
  // The table is complete: it stays when this goes (its indexes do not).
  void keep() { keep_ = true; }

 private:
  std::filesystem::path dbf_;
  std::vector<std::filesystem::path> indexes_;
  std::unique_ptr<xbase::Table> table_;
  bool keep_ = false;
};

// Appends the current record of `from` to `to`, fields matched by name.
void append_record(const xbase::Table& from, xbase::Table& to);

}  // namespace dz::excise
