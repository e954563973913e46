// Where a storno or correction stands among the changes of its original: the
// service numbers every change of an invoice (modificationIndex) and wants
// the lines a change adds numbered after every line the invoice has had so
// far, the original's and those of the changes before it.
#pragma once

#include <cstddef>
#include <string_view>

#include "xbase/table.h"

namespace dz::online {

struct ModificationPlace {
  int index = 1;                   // 1 for the first change of the original
  std::size_t original_lines = 0;  // 0 when the original is not stored with lines
  std::size_t earlier_lines = 0;   // the lines of the changes before this one

  // The lines a change of `own` lines numbers its own after. A storno
  // repeats its original's lines: without the original its own count
  // stands for them.
  std::size_t lines_before(std::size_t own) const {
    return (original_lines != 0 ? original_lines : own) + earlier_lines;
  }
};

// The place of change `SZAMSZAM` of type `TIPUS` (a storno "VU" or a
// correction "VH") of original `HSBSZAM` among the year's invoices and their
// lines: the changes stored before it, in the order they were stored, count
// before it; when it is not stored yet, every change stored does. Both
// tables keep their order and position.
ModificationPlace modification_place(xbase::Table& invoices, xbase::Table& lines,
                                     std::string_view SZAMSZAM, std::string_view TIPUS,
                                     std::string_view HSBSZAM);

}  // namespace dz::online
