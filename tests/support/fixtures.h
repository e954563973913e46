// The shared table fixtures: tables and indexes another xBase engine wrote,
// with the order each index holds them in.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace dz::testing {

// $DUREZEZI_SHARED/fixtures/xbase, or the same beside the checkout.
inline std::filesystem::path fixture_dir() {
  if (const char* shared = std::getenv("DUREZEZI_SHARED"))
    return std::filesystem::path(shared) / "fixtures" / "xbase";
  return std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "shared" /
         "fixtures" / "xbase";
}

// Copies a fixture file into `dir`, writable (the shared ones may not be);
// returns the copy.
inline std::filesystem::path copy_fixture(const std::filesystem::path& dir, std::string_view name) {
  const std::filesystem::path target = dir / name;
  std::filesystem::copy_file(fixture_dir() / name, target,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(
      target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
      std::filesystem::perm_options::add);
  return target;
}

// An index of the fixtures and the table it orders (names without extension).
struct FixtureIndex {
  const char* table;
  const char* index;
};

// The fixture's .order file: header line and record numbers in index order.
struct OrderFile {
  std::string key;
  std::string for_condition;
  std::vector<std::uint32_t> records;
};

inline OrderFile read_order(const std::filesystem::path& p) {
  OrderFile out;
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  // "key: EXPR for: COND"
  const auto for_at = line.find(" for: ");
  out.key = line.substr(5, for_at - 5);
  out.for_condition = line.substr(for_at + 6);
  while (std::getline(in, line))
    if (!line.empty()) out.records.push_back(static_cast<std::uint32_t>(std::stoul(line)));
  return out;
}

// The order file of one of the fixtures' indexes.
inline OrderFile read_order(const FixtureIndex& f) {
  return read_order(fixture_dir() / (std::string(f.table) + ".order." + f.index + ".txt"));
}

}  // namespace dz::testing
