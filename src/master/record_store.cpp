#include "master/record_store.h"

#include "core/text.h"
#include "data/access.h"
#include "data/journal.h"
#include "data/record_ops.h"

namespace dz::master {

namespace {

constexpr double kLockSeconds = 5;

void stamp(session::Session& s) {
  s.buffer().set("XUR", xbase::Value(s.data.workstation));
  s.buffer().set("XMODDAT", xbase::Value(s.KDATE()));
}

}  // namespace

std::string key_variable(const session::Session& s) {
  return "X" + upper(s.menu.AKTIND);
}

bool store_new_record(session::Session& s) {
  stamp(s);
  if (!data::ADDREC(s.data, kLockSeconds)) {
    s.kit.ALU(s.fixed.MATAT);
    return false;
  }
  data::CSERE(s.data);
  data::current_table(s.data).unlock();
  return true;
}

bool store_current_record(session::Session& s) {
  if (!data::RECLOCK(s.data, kLockSeconds)) {
    s.kit.ALU(s.fixed.MATAT);
    return false;
  }
  data::ZSURBA(s.data);
  data::CSERE(s.data);
  data::current_table(s.data).unlock();
  return true;
}

}  // namespace dz::master
