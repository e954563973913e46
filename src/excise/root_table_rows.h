// A table of the root or program directory read whole for a statement:
// opened shared in a free work area for the moment of reading, closed
// again, and the table selected before selected again, however the
// reading ends.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/access.h"
#include "session/session.h"
#include "xbase/table.h"

namespace dz::excise {

// Every live record of `file` (without extension; alias `alias`) made into
// a T by `row_of`. nullopt, after "Más matat itt! " and the alias, when the
// table cannot be opened; an empty list instead when it does not exist and
// `missing_is_empty`.
template <typename T>
std::optional<std::vector<T>> read_table_rows(session::Session& s,
                                              const std::filesystem::path& file,
                                              const std::string& alias, bool missing_is_empty,
                                              const std::function<T(const xbase::Table&)>& row_of) {
  data::DataSession& d = s.data;
  const int previous = d.areas.current();
  const int area = d.areas.free_area();
  d.areas.select(area);
  data::OpenFailure failure;
  if (area == 0 || !data::NETUSE(d, file, alias, true, 5, &failure)) {
    d.areas.select(previous);
    if (missing_is_empty && failure.status == xbase::OpenStatus::kNotFound) return std::vector<T>{};
    s.kit.ALU(std::string(data::MATAT) + alias);
    return std::nullopt;
  }
  struct Close {
    data::DataSession& d;
    int area, previous;
    ~Close() {
      d.areas.close(area);
      d.areas.select(previous);
    }
  } close{d, area, previous};
  std::vector<T> rows;
  xbase::Table& table = *d.areas.current_table();
  for (table.go_top(); !table.eof(); table.skip())
    if (!table.deleted()) rows.push_back(row_of(table));
  return rows;
}

}  // namespace dz::excise
