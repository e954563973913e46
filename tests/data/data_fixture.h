// Helpers of the data layer's tests: a scratch directory and small tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "core/date.h"
#include "data/session.h"
#include "support/file_bytes.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "xbase/table.h"

namespace dz::data::testing {

namespace fs = std::filesystem;

// A directory of its own for each test, removed afterwards.
using dz::testing::TempDir;

using dz::testing::append_rows;
using dz::testing::read_bytes;
using dz::testing::Row;

// Creates the table and appends the rows; fields not named stay blank.
inline void make_table(const fs::path& dbf, const xbase::Structure& structure,
                       const std::vector<Row>& rows = {}) {
  xbase::Table::create(dbf, structure);
  append_rows(dbf, rows);
}

inline std::unique_ptr<xbase::Table> open_table(const fs::path& dbf,
                                                xbase::Access access = xbase::Access::kExclusive) {
  auto opened = xbase::Table::open(dbf, access);
  EXPECT_TRUE(opened.table) << opened.message;
  return std::move(opened.table);
}

// The names of the files in `dir`, sorted.
inline std::vector<std::string> file_names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A session on `dir` whose waits return at once and are counted, and whose
// messages are kept.
struct TestSession {
  explicit TestSession(const fs::path& dir) {
    session.dirs = {dir, dir};
    session.wait = [this](std::chrono::milliseconds d) {
      waits.push_back(d);
      if (on_wait) on_wait(waits.size());
    };
    session.message = [this](std::string_view text) { messages.emplace_back(text); };
  }
  DataSession session;
  std::vector<std::chrono::milliseconds> waits;
  std::vector<std::string> messages;
  std::function<void(std::size_t)> on_wait;  // called with the count so far
};

// The tests name only days that exist, so the date is taken unchecked.
inline Date day(int y, int m, int d) {
  return *Date::from_ymd(y, m, d);
}

inline std::string text(const xbase::Table& t, std::string_view field) {
  return std::get<std::string>(t.get(field));
}

}  // namespace dz::data::testing
