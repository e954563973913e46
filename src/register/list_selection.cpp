#include "register/list_selection.h"

#include "core/cp852.h"
#include "core/text.h"

namespace dz::reg {

std::string_view date_kind_name(DateKind kind) {
  switch (kind) {
    case DateKind::kStart:
      return "Főzés kezdete"_cp;
    case DateKind::kCertificate:
      return "Származási ig. dátuma"_cp;
    case DateKind::kReceipt:
      break;
  }
  return "Cefre átvétel dátuma"_cp;
}

Date date_of(const Job& job, DateKind kind) {
  switch (kind) {
    case DateKind::kStart:
      return job.lines[0].started;
    case DateKind::kCertificate:
      return job.certified;
    case DateKind::kReceipt:
      break;
  }
  return job.received;
}

bool selects(const ListSelection& selection, Date date, std::string_view customer) {
  return selection.first <= date && date <= selection.last &&
         xbase_equals(customer, selection.customer);
}

}  // namespace dz::reg
