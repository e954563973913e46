#include "data/access.h"

namespace dz::data {

using namespace std::chrono_literals;

bool retry_for(double seconds, const Waiter& wait, const std::function<bool()>& attempt) {
  if (attempt()) return true;
  const bool forever = seconds == 0;
  while (forever || seconds > 0) {
    if (attempt()) return true;
    wait(500ms);
    seconds -= 0.5;
  }
  return false;
}

xbase::Table::OpenResult open_with_retries(DataSession& session, const std::filesystem::path& file,
                                           xbase::Access access, int attempts) {
  const bool forever = attempts == 0;
  xbase::Table::OpenResult result{nullptr, xbase::OpenStatus::kInUse, {}};
  for (int tries = 0; forever || tries < attempts; ++tries) {
    result = xbase::Table::open(file, access);
    if (result.status != xbase::OpenStatus::kInUse) return result;
    session.wait(1000ms);
  }
  return result;
}

bool NETUSE(DataSession& session, const std::filesystem::path& file, std::string_view alias,
            bool shared, int attempts, OpenFailure* failure) {
  const auto access = shared ? xbase::Access::kShared : xbase::Access::kExclusive;
  auto result = open_with_retries(session, file, access, attempts);
  if (failure != nullptr) *failure = {result.status, result.message};
  if (result.status != xbase::OpenStatus::kOk) return false;
  session.areas.use(session.areas.current(), std::move(result.table), std::string(alias));
  return true;
}

bool RECLOCK(DataSession& session, double seconds) {
  xbase::Table& table = current_table(session);
  return retry_for(seconds, session.wait, [&table] { return table.lock_record(); });
}

bool FILLOCK(DataSession& session, double seconds) {
  xbase::Table& table = current_table(session);
  return retry_for(seconds, session.wait, [&table] { return table.lock_file(); });
}

bool ADDREC(DataSession& session, double seconds) {
  xbase::Table& table = current_table(session);
  return retry_for(seconds, session.wait, [&table] { return table.append_locked(); });
}

}  // namespace dz::data
