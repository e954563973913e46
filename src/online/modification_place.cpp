#include "online/modification_place.h"

#include <string>

#include "core/text.h"
#include "online/kept_place.h"

namespace dz::online {

namespace {

std::string_view field(const xbase::Table& table, std::string_view name) {
  return table.raw(table.field_index(name));
}

// A storno's or a correction's type ends in U or H.
bool is_change(std::string_view TIPUS) {
  return !TIPUS.empty() && (TIPUS.back() == 'U' || TIPUS.back() == 'H');
}

// The stored lines of invoice `number` of type `type`, in the lines' index
// of number and type.
std::size_t line_count(xbase::Table& lines, std::string_view number, std::string_view type) {
  const std::string key = std::string(number) + std::string(type);
  lines.set_order(1);
  std::size_t count = 0;
  if (!lines.seek(key)) return 0;
  for (; !lines.eof(); lines.skip()) {
    const std::string here =
        std::string(field(lines, "SZAMSZAM")) + std::string(field(lines, "TIPUS"));
    if (here != key) break;
    if (!lines.deleted()) ++count;
  }
  return count;
}

}  // namespace

ModificationPlace modification_place(xbase::Table& invoices, xbase::Table& lines,
                                     std::string_view SZAMSZAM, std::string_view TIPUS,
                                     std::string_view HSBSZAM) {
  KeptPlace kept_invoices(invoices);
  KeptPlace kept_lines(lines);
  ModificationPlace place;
  const std::string original(trim(HSBSZAM));
  if (original.empty()) return place;
  // Record order is the order of storing.
  for (std::uint32_t r = 1; r <= invoices.record_count(); ++r) {
    invoices.go_to(r);
    if (invoices.deleted()) continue;
    const std::string number(field(invoices, "SZAMSZAM"));
    const std::string type(field(invoices, "TIPUS"));
    if (number == SZAMSZAM && type == TIPUS) break;
    if (!is_change(type) && trim(number) == original) {
      place.original_lines += line_count(lines, number, type);
    } else if (is_change(type) && trim(field(invoices, "HSBSZAM")) == original) {
      ++place.index;
      place.earlier_lines += line_count(lines, number, type);
    }
  }
  return place;
}

}  // namespace dz::online
