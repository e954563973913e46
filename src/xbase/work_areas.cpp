/*
 * Keeps tables in numbered slots 1..kMaxArea of areas_, each with an upper-case alias, and tracks
 * which slot is current. use() fills a slot, picking the lowest free one for 0, and closes
 * whatever was there first. select(), by number or by alias, moves current_ only when the slot is
 * in range. area_of() finds an alias by trimmed, upper-cased comparison. Slot 0 is never used, so
 * 0 can mean "none" in free_area() and area_of().
 */
#include "xbase/work_areas.h"

#include "core/text.h"
#include "core/utf8_path.h"

namespace dz::xbase {

namespace {

// Slot 0 is reserved, so 0 fails here just as numbers above kMaxArea do.
bool valid(int area) {
  return area >= 1 && area <= WorkAreas::kMaxArea;
}

}  // namespace

Table* WorkAreas::select(int area) {
  if (!valid(area)) return nullptr;
  current_ = area;
  return areas_[area].table.get();
}

Table* WorkAreas::select(std::string_view alias) {
  const int area = area_of(alias);
  if (area == 0) return nullptr;
  return select(area);
}

// current_ only receives numbers that passed valid(), or 1, so this index needs no check.
Table* WorkAreas::current_table() {
  return areas_[current_].table.get();
}

int WorkAreas::use(int area, std::unique_ptr<Table> table, std::string alias) {
  // When every slot is full, free_area() gives 0, which fails valid() and throws.
  if (area == 0) area = free_area();
  if (!valid(area)) throw std::out_of_range("no free work area");
  // An unnamed table takes its file stem as alias, e.g. CIKK.DBF gives CIKK; a null table keeps
  // the empty alias.
  if (alias.empty() && table) alias = path_utf8(table->path().stem());
  close(area);
  areas_[area].table = std::move(table);
  // Storing a null table leaves the slot empty and without an alias.
  areas_[area].alias = areas_[area].table ? upper(alias) : std::string();
  current_ = area;
  return area;
}

void WorkAreas::close(int area) {
  if (!valid(area)) return;
  areas_[area].table.reset();
  areas_[area].alias.clear();
}

void WorkAreas::close_all() {
  for (int area = 1; area <= kMaxArea; ++area) close(area);
  current_ = 1;
}

int WorkAreas::free_area() const {
  for (int area = 1; area <= kMaxArea; ++area)
    if (!areas_[area].table) return area;
  return 0;
}

int WorkAreas::area_of(std::string_view alias) const {
  const std::string wanted = upper(trim(alias));
  if (wanted.empty()) return 0;
  for (int area = 1; area <= kMaxArea; ++area)
    if (areas_[area].table && areas_[area].alias == wanted) return area;
  return 0;
}

std::string WorkAreas::alias(int area) const {
  return valid(area) ? areas_[area].alias : "";
}

Table* WorkAreas::table(int area) const {
  return valid(area) ? areas_[area].table.get() : nullptr;
}

}  // namespace dz::xbase
