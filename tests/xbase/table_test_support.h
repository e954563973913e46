// Helpers of the table engine's tests: scratch directories, the shared
// fixtures, and the independent reader python3-dbf.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/process.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xbase/table.h"

namespace dz::xbase::table_testing {

namespace fs = std::filesystem;

// The tests that use these helpers reach the shared ones (fixtures, file
// bytes, scratch directories) through here too.
using namespace dz::testing;

inline std::unique_ptr<Table> open_or_fail(const fs::path& p, Access access = Access::kExclusive) {
  auto r = Table::open(p, access);
  EXPECT_EQ(r.status, OpenStatus::kOk) << r.message;
  return std::move(r.table);
}

// Memo text on one line, CR and LF written \r and \n, as the fixtures'
// csv files and the peer script keep it.
inline std::string escaped_line_ends(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// One field's text in the fixtures' csv layout: C and D as stored, L as
// T or F, N with the field's decimals, memo text with CR and LF written \r and \n.
inline std::string csv_field(const Table& t, int i) {
  const FieldDef& f = t.field(i);
  switch (f.type) {
    case FieldType::kNumeric:
      return std::get<Decimal>(t.get(i)).to_string(f.decimals);
    case FieldType::kLogical:  // a blank byte reads false, as in other programs
      return std::get<bool>(t.get(i)) ? "T" : "F";
    case FieldType::kMemo:
      return cp852_to_utf8(escaped_line_ends(t.memo(i)));
    default:
      return cp852_to_utf8(t.raw(i));
  }
}

// The normalised line the peer script prints for a record: trailing blanks
// of text cut, blank N/D/L fields empty.
inline std::string peer_line(const Table& t) {
  std::string line = std::to_string(t.recno()) + "|" + (t.deleted() ? "*" : " ");
  for (int i = 0; i < static_cast<int>(t.structure().size()); ++i) {
    const FieldDef& f = t.field(i);
    const std::string_view raw = t.raw(i);
    line += '|';
    switch (f.type) {
      case FieldType::kCharacter:
        line += cp852_to_utf8(trim_right(raw));
        break;
      case FieldType::kNumeric:
        if (!trim(raw).empty()) line += std::get<Decimal>(t.get(i)).to_string(f.decimals);
        break;
      case FieldType::kDate:
        line += std::string(trim(raw));
        break;
      case FieldType::kLogical:
        if (raw == "T" || raw == "t" || raw == "Y" || raw == "y") line += 'T';
        if (raw == "F" || raw == "f" || raw == "N" || raw == "n") line += 'F';
        break;
      case FieldType::kMemo:
        line += escaped_line_ends(cp852_to_utf8(t.memo(i)));
        break;
    }
  }
  return line;
}

inline std::vector<std::string> peer_lines(Table& t) {
  std::vector<std::string> lines;
  for (t.go_top(); !t.eof(); t.skip()) lines.push_back(peer_line(t));
  return lines;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The python interpreter that has the dbf module, or empty.
inline std::string peer_python() {
  for (const char* candidate : {"python3", "/usr/bin/python3"}) {
    ProcessOptions options;
    options.program = candidate;
    options.args = {"-c", "import dbf"};
    options.capture_output = true;
    if (run_process(options).ok()) return candidate;
  }
  return {};
}

struct PeerResult {
  int status = -1;
  std::string output;
};

// Runs tests/xbase/dbf_peer.py with `arguments`.
inline PeerResult run_peer(const std::string& python, const std::vector<std::string>& arguments) {
  ProcessOptions options;
  options.program = python;
  options.args = {path_utf8(fs::path(__FILE__).parent_path() / "dbf_peer.py")};
  options.args.insert(options.args.end(), arguments.begin(), arguments.end());
  options.env = {{"PYTHONIOENCODING", "utf-8"}};
  options.capture_output = true;
  const ProcessResult done = run_process(options);
  PeerResult result;
  result.output = done.output;
  result.status = done.status == ProcessResult::Status::kExited ? done.code : -1;
  return result;
}

}  // namespace dz::xbase::table_testing
