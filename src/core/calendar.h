// Hungarian public holidays, bank days and month arithmetic.
//
// Movable holidays are computed from Easter rather than kept in a table, so
// the rule holds for every year: Easter Monday and Whit Monday always, Good
// Friday from 2017, 1 November from 1999, the fixed days and every Sunday.
#pragma once

#include <string_view>

#include "core/date.h"

namespace dz {

// Easter Sunday of a Gregorian year (the anonymous Gregorian computus).
Date easter_sunday(int year);

// True on a public holiday or a Sunday; false for the empty date.
bool UNNEP(Date date);

// The number of calendar days to add to `start` so that `bank_days` working
// days follow it: Saturdays and holidays are passed over. start + BANKNAP is
// a working day, and from start to it there are bank_days + 1 working days.
int BANKNAP(Date start, int bank_days);

// The date `months` later (earlier when negative), the day clamped to the
// length of the month reached. An empty date counts from `today`.
Date CADDMONTH(Date date, int months, Date today = Date::today());

// The Hungarian name of the date's month ("Január" ...), code page 852;
// empty for the empty date.
std::string_view HMONTH(Date date);
// The name of month 1..12; empty outside.
std::string_view HMONTH(int month);

}  // namespace dz
