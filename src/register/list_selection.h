// Which jobs a register listing takes: the date that selects them, the
// period it must lie in and the beginning of the customer code.
#pragma once

#include <string>
#include <string_view>

#include "core/date.h"
#include "register/job_record.h"

namespace dz::reg {

enum class DateKind { kReceipt, kStart, kCertificate };

struct ListSelection {
  DateKind kind = DateKind::kReceipt;
  Date first, last;
  std::string customer;  // the code typed, trimmed; empty for every customer
};

// The name of the date on the question and in the page heading:
// "Cefre átvétel dátuma", "Főzés kezdete", "Származási ig. dátuma".
std::string_view date_kind_name(DateKind kind);

// The job's date of that kind: AVDATUM, FKEZD1 or SZARMDAT.
Date date_of(const Job& job, DateKind kind);

// The date lies in the period, both ends included (an empty date comes
// before every day, so empty ends take the jobs without the date), and the
// customer code begins with the code typed.
bool selects(const ListSelection& selection, Date date, std::string_view customer);

}  // namespace dz::reg
