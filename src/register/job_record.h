// A job of the register as the lists read it: the record's fields as plain
// values, its two mash lines alike, so a list goes through the register
// once and never asks the table by name.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/date.h"
#include "core/decimal.h"
#include "data/tables.h"
#include "data/typed_table.h"

namespace dz::reg {

// One mash and its run (the fields ending in 1 or 2).
struct MashLine {
  std::string kind;  // CEFREP, as stored (14 characters)
  Decimal mash;      // CEFL
  Date started;      // FKEZD
  std::string start_time;
  Date finished;  // FVEGD
  std::string end_time;
  std::string meter;  // MERO
  Decimal meter_start, meter_end;
  Decimal distilled, destroyed, bought;  // FHLF, SEMMI, VASAR
  Decimal litres, strength, released;    // KI_L, V_SZ, KI_HLF

  bool has_kind() const;
};

struct Job {
  std::string receipt;  // AVBIZSZAM
  Date received;
  std::string certificate;  // SZARMIG
  Date certified;
  bool printed = false;  // NY = "I"
  std::string invoice;   // SZAMSZAM
  std::string customer;  // VSZKOD, as stored
  std::array<MashLine, 2> lines;
  Decimal reduced, general;  // KDVHLF, NRMHLF
  Decimal tax, fee;          // SZESZADO, BFOZDIJ
  Date returned;             // SZARVDAT: the job is cancelled
  std::string earlier;       // ESZARMI

  bool cancelled() const { return !returned.empty(); }
  Decimal released() const { return lines[0].released + lines[1].released; }
};

// The current record of the register.
Job read_job(const data::TypedTable<data::divavo>& t);

// Goes through the register `t` in receipt-number order, job by job (a
// record marked deleted is no job); the
// register keeps its order and stands on its first job afterwards, also
// when `visit` throws.
void for_each_job(xbase::Table& t, const std::function<void(const Job&)>& visit);

}  // namespace dz::reg
