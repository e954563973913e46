#include "online/report_log.h"

#include "core/text.h"
#include "data/access.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "online/log_rules.h"

namespace dz::online {

namespace {

using data::osalog;

template <typename Field>
void put_text(data::TypedTable<osalog>& log, Field field, std::string_view value) {
  log.put(field, pad_right(value, static_cast<std::size_t>(field.width)));
}

data::TypedTable<osalog> log_table(session::Session& s) {
  s.data.areas.select(osalog::kArea);
  return data::area_table<osalog>(s.data);
}

}  // namespace

bool already_sent(xbase::Table& log, std::string_view SZAMSZAM) {
  const int number = log.field_index("SZAMSZAM");
  const int status = log.field_index("ISTATUS");
  for (std::uint32_t r = 1; r <= log.record_count(); ++r) {
    log.go_to(r);
    if (log.deleted() || log.raw(number) != SZAMSZAM) continue;
    if (blocks_submission(trim(log.raw(status)))) return true;
  }
  return false;
}

std::string log_date(std::string_view KDAT) {
  const std::string d = pad_right(KDAT, 8);
  return d.substr(0, 4) + "." + d.substr(4, 2) + "." + d.substr(6, 2);
}

bool append_attempt(session::Session& s, const Attempt& a) {
  data::TypedTable<osalog> log = log_table(s);
  if (!data::ADDREC(s.data, 5)) return false;
  const SubmissionOutcome& o = a.outcome;
  put_text(log, osalog::SZAMSZAM, a.SZAMSZAM);
  put_text(log, osalog::TIP, a.TIP);
  put_text(log, osalog::TQTSTAMP, o.TQTSTAMP);
  put_text(log, osalog::TRESP, o.TRESP);
  put_text(log, osalog::IRTSTAMP, o.IRTSTAMP);
  put_text(log, osalog::IRESP, o.IRESP);
  put_text(log, osalog::TRANSID, o.TRANSID);
  put_text(log, osalog::ISTATUS, o.ISTATUS);
  put_text(log, osalog::VMESSAGE, log_message(o.message));
  put_text(log, osalog::KDATUM, log_date(a.KDAT));
  put_text(log, osalog::KIDO, a.KTIM);
  put_text(log, osalog::EV, a.EV);
  log->commit();
  log->unlock();
  return true;
}

bool store_status(session::Session& s, const StatusOutcome& o) {
  data::TypedTable<osalog> log = log_table(s);
  if (!data::RECLOCK(s.data, 5)) return false;
  put_text(log, osalog::QRTSTAMP, o.QRTSTAMP);
  put_text(log, osalog::QRESP, o.QRESP);
  if (o.keep_status) {
    put_text(log, osalog::ISTATUS, kept_status(log[osalog::ISTATUS]));
  } else {
    put_text(log, osalog::ISTATUS, o.ISTATUS);
    put_text(log, osalog::VRESULT, o.VRESULT);
  }
  put_text(log, osalog::VMESSAGE, log_message(o.message));
  log->commit();
  log->unlock();
  return true;
}

}  // namespace dz::online
