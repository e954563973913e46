// The figures of the job in the record buffer (the register's X variables),
// computed as the job form's fields are left and shown beside them: the
// litres and hlf of each run, the released spirit, the household's use of
// its allowance, the split between the two rates, the spirit tax and the
// fee. Each routine is a field's check that always accepts; the form calls
// it and goes on. The results reach the register when the job is saved;
// only the net price of the fee item is written at once.
#pragma once

#include "core/decimal.h"
#include "register/spirit_tax.h"
#include "session/session.h"

namespace dz::reg {

// Run `line` (1 or 2), on leaving its closing meter reading: litres still
// empty become the closing less the opening reading when that is positive.
void FLSZAM(session::Session& s, int line);

// Run `line`, on leaving its litres: the run's hlf, offered in the next
// field, and "Mérőóra liter<>beírt liter!" when the meter counted other
// litres than those typed.
void SZHLF(session::Session& s, int line);

// Released spirit of line 1 or 2, on leaving its litres: its hlf, stored and
// shown beside them.
void SZKI1(session::Session& s);
void SZKI2(session::Session& s);

// On leaving the customer code: the household's reduced-rate spirit so far,
// shown at once, whatever has been released yet.
void household_so_far(session::Session& s);

// On leaving the hlf for sale, and on opening a job: the household's use so
// far, the split, the tax and the fee, stored in the buffer and shown in the
// tax panel; "Túllépte a kedvezményes adózást!" when some of the household's
// own spirit is taxed at the general rate. A printed job saved by this version keeps the figures it
// was printed with.
void SZIGO(session::Session& s);

// Everything the job form shows of a job's figures.
struct JobFigures {
  Decimal released_litres;
  Decimal released_hlf;
  RateSplit household;  // KIGHLF, NIGHLF: the household's use before the job
  RateSplit split;      // KDVHLF, NRMHLF
  Decimal reduced_tax;
  Decimal general_tax;
  Decimal tax;  // SZESZADO
  Decimal fee;  // BFOZDIJ
};

}  // namespace dz::reg
