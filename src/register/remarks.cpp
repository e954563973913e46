#include "register/remarks.h"

#include <fstream>

#include "core/text.h"
#include "session/year_tables.h"
#include "xbase/dbt_file.h"

namespace dz::reg {

std::string memo_as_line(std::string_view memo) {
  std::string out;
  for (std::size_t i = 0; i < memo.size(); ++i) {
    const char c = memo[i];
    if (c == '\r' || c == '\x8D' || c == '\n') {
      if ((c == '\r' || c == '\x8D') && i + 1 < memo.size() && memo[i + 1] == '\n') ++i;
      out += "; ";
    } else {
      out += c;
    }
  }
  return out;
}

void move_remarks_out_of_memos(session::Session& s) {
  xbase::Table& divavo = *session::year_table(s.data, "divavo");
  const int memo = divavo.field_index("MEGJEGYZ");
  const int note = divavo.field_index("TNMEGJ");
  const int number = divavo.field_index("AVBIZSZAM");
  if (memo < 0 || note < 0) return;
  const std::size_t width = static_cast<std::size_t>(divavo.field(note).width);
  // Once moved, no job points at a memo any more: the stored pointers tell
  // without reading a memo. An unreadable pointer is left to the walk, which
  // reports it.
  const std::size_t at = divavo.field_offset(memo);
  const std::size_t pointer_width = static_cast<std::size_t>(divavo.field(memo).width);
  const std::uint32_t first = divavo.find_stored([at, pointer_width](std::string_view record) {
    const auto block = xbase::parse_memo_pointer(record.substr(at, pointer_width));
    return !block || *block != 0;
  });
  if (first == 0) {
    divavo.go_top();
    return;
  }
  std::ofstream overflow;
  for (std::uint32_t r = first; r <= divavo.record_count(); ++r) {
    divavo.go_to(r);
    const std::string text = divavo.memo(memo);
    if (trim(text).empty()) continue;
    const std::string line = memo_as_line(text);
    if (line.size() > width) {
      // What does not fit the field is kept in a text file beside the
      // register instead of being thrown away with the memo.
      if (!overflow.is_open())
        overflow.open(xbase::resolve_file_name(s.paths.year / "megjegyz.txt"),
                      std::ios::binary | std::ios::app);
      overflow << (number < 0 ? std::string_view() : trim(divavo.raw(number))) << ": " << line
               << "\r\n";
      overflow.flush();
    }
    divavo.put(note, xbase::Value(line.substr(0, width)));
    divavo.set_memo(memo, "");
  }
  divavo.commit();
  divavo.go_top();
}

}  // namespace dz::reg
