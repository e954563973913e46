// Feeds arbitrary bytes to the memo reader as a .dbt file: every block may
// be asked for, and a memo added afterwards must read back whole.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "xbase/dbt_file.h"
#include "xbase/error.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
  static const dz::fuzz::Scratch scratch("dz-dbt-fuzz");
  return scratch.dir();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dz::xbase;
  const fs::path file = scratch() / "t.dbt";
  dz::fuzz::write_file(file, data, size);
  std::unique_ptr<DbtFile> dbt;
  try {
    dbt = DbtFile::open(file, false);
  } catch (const XbaseError&) {
    return 0;
  }
  const std::uint32_t blocks = static_cast<std::uint32_t>(size / DbtFile::kBlockSize) + 2;
  for (std::uint32_t b = 0; b < blocks && b < 64; ++b) {
    try {
      (void)dbt->read(b);
    } catch (const XbaseError&) {
    }
  }
  const std::string text(size % 1500, 'q');
  const std::uint32_t at = dbt->append(text);
  if (at == 0 || dbt->read(at) != text) abort();
  // Pointers in the memo field's text form.
  const std::string field(reinterpret_cast<const char*>(data), size < 10 ? size : 10);
  if (auto block = parse_memo_pointer(field);
      block && *block != 0 && parse_memo_pointer(format_memo_pointer(*block)) != block)
    abort();
  return 0;
}
