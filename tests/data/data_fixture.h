// Helpers of the data layer's tests: a scratch directory and small tables.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/session.h"
#include "support/temp_dir.h"
#include "xbase/table.h"

namespace dz::data::testing {

namespace fs = std::filesystem;

// A directory of its own for each test, removed afterwards.
using dz::testing::TempDir;

using Row = std::vector<std::pair<std::string, xbase::Value>>;

// Creates the table and appends the rows; fields not named stay blank.
inline void make_table(const fs::path& dbf, const xbase::Structure& structure,
                       const std::vector<Row>& rows = {}) {
  xbase::Table::create(dbf, structure);
  auto opened = xbase::Table::open(dbf, xbase::Access::kExclusive);
  ASSERT_TRUE(opened.table) << opened.message;
  for (const Row& row : rows) {
    opened.table->append_blank();
    for (const auto& [name, value] : row) {
      const int i = opened.table->field_index(name);
      ASSERT_GE(i, 0) << name;
      if (opened.table->field(i).type == xbase::FieldType::kMemo)
        opened.table->set_memo(i, std::get<std::string>(value));
      else
        opened.table->put(i, value);
    }
  }
  opened.table->commit();
}

inline std::unique_ptr<xbase::Table> open_table(const fs::path& dbf,
                                                xbase::Access access = xbase::Access::kExclusive) {
  auto opened = xbase::Table::open(dbf, access);
  EXPECT_TRUE(opened.table) << opened.message;
  return std::move(opened.table);
}

inline std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

inline std::string text(const xbase::Table& t, std::string_view field) {
  return std::get<std::string>(t.get(field));
}

}  // namespace dz::data::testing
