#include "excise/scratch_table.h"

#include <string>

#include "core/file_names.h"
#include "xbase/error.h"
#include "xbase/file_system.h"

namespace dz::excise {

namespace fs = std::filesystem;

ScratchTable::ScratchTable(const fs::path& year_dir, std::string_view name,
                           const xbase::Structure& structure)
    : dbf_(resolve_file_name(year_dir / (std::string(name) + ".dbf"))) {
  xbase::Table::create(dbf_, structure);
  auto opened = xbase::Table::open(dbf_, xbase::Access::kExclusive);
  if (!opened.table) {
    xbase::remove_leftover(xbase::default_file_system(), dbf_);
    throw xbase::XbaseError(dbf_, opened.message);
  }
  table_ = std::move(opened.table);
}

ScratchTable::~ScratchTable() {
  xbase::FileSystem& files = xbase::default_file_system();
  table_.reset();
  for (const fs::path& ntx : indexes_) xbase::remove_leftover(files, ntx);
  if (keep_) return;
  xbase::remove_leftover(files, dbf_);
  fs::path dbt = dbf_;
  xbase::remove_leftover(files, dbt.replace_extension(".dbt"));
}

void ScratchTable::index(std::string_view name, std::string_view expression) {
  const fs::path ntx = resolve_file_name(dbf_.parent_path() / (std::string(name) + ".ntx"));
  indexes_.push_back(ntx);
  table_->create_index(ntx, expression);
}

void append_record(const xbase::Table& from, xbase::Table& to) {
  to.append_blank();
  const xbase::Structure& fields = from.structure();
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    const int at = to.field_index(fields[i].name);
    if (at < 0) continue;
    if (fields[i].type == xbase::FieldType::kMemo)
      to.set_memo(at, from.memo(i));
    else
      to.put(at, from.get(i));
  }
}

}  // namespace dz::excise
