// Golden list files: a list file read the way the printer prints it (the
// pager's reading: control strings dropped, "<page>" where a form feed starts
// a new page, blanks at line ends dropped), in UTF-8, against a reviewed file
// of the test folder's golden/ directory (DUREZEZI_GOLDEN_DIR). With
// DUREZEZI_UPDATE_GOLDEN set in the environment the reviewed file is written
// anew from the list instead, to be reviewed again before it is committed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "report/pager.h"
#include "support/file_bytes.h"

namespace dz::testing {

inline std::vector<std::string> printed_lines(const std::filesystem::path& list) {
  std::vector<std::string> lines;
  for (const report::PagerLine& l : report::pager_lines(read_bytes(list)))
    lines.push_back(l.page_break ? "<page>" : cp852_to_utf8(trim_right(l.text)));
  return lines;
}

inline std::vector<std::string> golden_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline void expect_golden(const std::filesystem::path& list, const std::string& golden) {
  const std::filesystem::path file = std::filesystem::path(DUREZEZI_GOLDEN_DIR) / golden;
  const std::vector<std::string> printed = printed_lines(list);
  if (std::getenv("DUREZEZI_UPDATE_GOLDEN")) {
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& line : printed) out << line << '\n';
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(printed, golden_lines(file)) << golden;
}

}  // namespace dz::testing
