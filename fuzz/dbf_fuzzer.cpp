// Feeds arbitrary bytes to the table engine as a .dbf file. Whatever it
// accepts must read through to the end and stay readable after a write.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
  static const dz::fuzz::Scratch scratch("dz-dbf-fuzz");
  return scratch.dir();
}

// Reads every field of every record; memo faults are allowed to surface.
std::uint32_t read_all(dz::xbase::Table& t) {
  std::uint32_t seen = 0;
  for (t.go_top(); !t.eof(); t.skip()) {
    ++seen;
    for (int i = 0; i < static_cast<int>(t.structure().size()); ++i) {
      try {
        (void)t.get(i);
      } catch (const dz::xbase::XbaseError&) {
      }
    }
  }
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dz::xbase;
  const fs::path dbf = scratch() / "t.dbf";
  const fs::path dbt = scratch() / "t.dbt";
  dz::fuzz::write_file(dbf, data, size);
  // A small memo file so that tables with memo fields get past the open.
  static const std::string kMemo = [] {
    std::string m(1024, '\0');
    m[0] = 2;
    m.replace(512, 4, "hi\x1A\x1A");
    return m;
  }();
  dz::fuzz::write_file(dbt, reinterpret_cast<const std::uint8_t*>(kMemo.data()), kMemo.size());

  auto opened = Table::open(dbf, Access::kExclusive);
  if (opened.status != OpenStatus::kOk) {
    if (opened.table || opened.message.empty()) abort();
    return 0;
  }
  Table& t = *opened.table;
  const std::uint32_t count = t.record_count();
  if (read_all(t) != count) abort();

  // A table once accepted stays sound after we write to it.
  t.append_blank();
  for (int i = 0; i < static_cast<int>(t.structure().size()); ++i) {
    const FieldDef& f = t.field(i);
    if (f.type == FieldType::kCharacter) t.put(i, std::string("x"));
    if (f.type == FieldType::kMemo) t.set_memo(i, "memo");
  }
  t.commit();
  opened.table.reset();
  auto again = Table::open(dbf, Access::kShared);
  if (again.status != OpenStatus::kOk || again.table->record_count() != count + 1) abort();
  if (read_all(*again.table) != count + 1) abort();
  return 0;
}
