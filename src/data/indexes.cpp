#include "data/indexes.h"

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/text.h"
#include "data/hungord.h"
#include "xbase/error.h"
#include "xbase/key_expr.h"
#include "xbase/ntx_index.h"

namespace dz::data {
namespace {

namespace fs = std::filesystem;

// Builds the file as `ntx`, replacing one of the same name in another case,
// which would otherwise stay beside it and be found first.
void build(xbase::Table& table, const IndexSpec& index, const fs::path& ntx) {
  const fs::path lower_name = ntx.parent_path() / (index.file + ".ntx");
  if (ntx != lower_name) {
    std::error_code ec;
    fs::remove(ntx, ec);
  }
  table.create_index(lower_name, index.expression, index.for_condition, index.unique);
}

}  // namespace

// Another program may have written the same key differently (upper case,
// `VEVO->VSZKOD`, blanks around operators): what counts is that it computes
// the same key. Text we cannot read at all is the same as a different key.
bool same_expression(std::string_view stored, std::string_view wanted, bool condition,
                     const xbase::Table& table) {
  if (condition && (trim(stored).empty() || trim(wanted).empty()))
    return trim(stored).empty() && trim(wanted).empty();
  const auto compile =
      condition ? xbase::KeyExpression::compile_condition : xbase::KeyExpression::compile;
  try {
    return compile(stored, table.structure(), table.alias()).canonical() ==
           compile(wanted, table.structure(), table.alias()).canonical();
  } catch (const std::invalid_argument&) {
    return false;
  }
}

bool index_matches(const xbase::NtxIndex& file, const IndexSpec& index, const xbase::Table& table) {
  if (!same_expression(file.expression(), index.expression, false, table) ||
      !same_expression(file.for_condition(), index.for_condition, true, table) ||
      file.unique() != index.unique || file.descending())
    return false;
  const auto key = xbase::KeyExpression::compile(index.expression, table.structure());
  if (file.key_size() != key.key_size() || file.key_decimals() != key.key_decimals()) return false;
  // An index of every record holds each once: one another program left
  // behind while it appended records is short of entries, though sound.
  const std::uint32_t records = table.record_count();
  if (index.for_condition.empty() && !index.unique && file.size() != records) return false;
  return file.check(records).empty();
}

bool index_matches(const fs::path& ntx, const IndexSpec& index, const xbase::Table& table) {
  try {
    return index_matches(*xbase::NtxIndex::open(ntx, false), index, table);
  } catch (const xbase::XbaseError&) {
    return false;
  }
}

void open_indexes(xbase::Table& table, const TableSpec& def, bool rebuild) {
  register_key_functions();
  table.close_indexes();
  const fs::path dir = table.path().parent_path();
  for (const IndexSpec& index : def.indexes) {
    if (index.built_on_lookup) continue;
    const fs::path ntx = xbase::resolve_file_name(dir / (index.file + ".ntx"));
    std::error_code ec;
    bool opened = false;
    if (!rebuild && fs::exists(ntx, ec)) {
      try {
        opened = table.open_index_if(
            ntx, [&](const xbase::NtxIndex& file) { return index_matches(file, index, table); });
      } catch (const xbase::XbaseError&) {
      }
    }
    if (!opened) build(table, index, ntx);
  }
  table.set_order(table.index_count() > 0 ? 1 : 0);
}

void build_lookup_index(xbase::Table& table, const IndexSpec& index, const fs::path& dir) {
  register_key_functions();
  build(table, index, xbase::resolve_file_name(dir / (index.file + ".ntx")));
}

}  // namespace dz::data
