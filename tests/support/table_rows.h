// Appends records to a table from (field name, value) pairs, for tests that
// need a few rows of their own in a table set up elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "xbase/table.h"

namespace dz::testing {

using Row = std::vector<std::pair<std::string, xbase::Value>>;

inline void append_rows(const std::filesystem::path& dbf, const std::vector<Row>& rows) {
  auto opened = xbase::Table::open(dbf, xbase::Access::kExclusive);
  ASSERT_TRUE(opened.table) << opened.message;
  for (const Row& row : rows) {
    opened.table->append_blank();
    for (const auto& [name, value] : row) {
      ASSERT_GE(opened.table->field_index(name), 0) << name;
      opened.table->put(name, value);
    }
  }
  opened.table->commit();
}

}  // namespace dz::testing
