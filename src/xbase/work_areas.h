// Numbered work areas with aliases, one of them current.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/table.h"

namespace dz::xbase {

class WorkAreas {
 public:
  static constexpr int kMaxArea = 250;

  WorkAreas() = default;
  WorkAreas(const WorkAreas&) = delete;
  WorkAreas& operator=(const WorkAreas&) = delete;

  // Makes the area current (even when it is empty) and returns its table, or
  // nullptr when nothing is open there or the number is out of range (the
  // current area then stays).
  Table* select(int area);
  // Makes the alias's area current; nullptr and no change for an unknown alias.
  Table* select(std::string_view alias);
  int current() const { return current_; }
  Table* current_table();

  // Opens `table` in `area` (0: the lowest free area), closing what was there;
  // the alias (case-insensitive, stored upper-case) defaults to the file name
  // without extension. The area becomes current. Returns the area used.
  int use(int area, std::unique_ptr<Table> table, std::string alias = {});
  void close(int area);
  void close_all();

  // The lowest empty area, 0 when all are taken.
  int free_area() const;
  // 0 when no area has the alias.
  int area_of(std::string_view alias) const;
  // Empty when the area is empty.
  std::string alias(int area) const;
  Table* table(int area) const;

 private:
  struct Area {
    std::unique_ptr<Table> table;
    std::string alias;
  };
  std::array<Area, kMaxArea + 1> areas_;  // [0] unused
  int current_ = 1;
};

}  // namespace dz::xbase
