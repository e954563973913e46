// The spirit tax of the register not yet settled, as the tax statements need it.
#pragma once

#include <functional>

#include "core/date.h"
#include "core/decimal.h"
#include "data/session.h"

namespace dz::reg {

// The spirit tax not yet settled on `KDATE`: the sum of SZESZADO over the
// jobs whose certificate (SZARMDAT) is issued by then and whose tax is not
// settled (SZARVDAT empty). The tax payments browse and the tax statement
// show it; the register's position is kept. A long register is read with
// `told` hearing now and then how many of its records are done.
Decimal SUSZESZADO(const data::DataSession& data, Date KDATE,
                   const std::function<void(long done, long total)>& told = {});

}  // namespace dz::reg
