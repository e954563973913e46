#include "data/access.h"

namespace dz::data {
namespace {

using namespace std::chrono_literals;

// The time-limited retry shared by the three locks.
template <typename Try>
bool retry_for(DataSession& session, double seconds, Try attempt) {
  if (attempt()) return true;
  const bool forever = seconds == 0;
  while (forever || seconds > 0) {
    if (attempt()) return true;
    session.wait(500ms);
    seconds -= 0.5;
  }
  return false;
}

}  // namespace

bool NETUSE(DataSession& session, const std::filesystem::path& file, std::string_view alias,
            bool shared, int attempts, OpenFailure* failure) {
  const auto access = shared ? xbase::Access::kShared : xbase::Access::kExclusive;
  const bool forever = attempts == 0;
  for (int tries = 0; forever || tries < attempts; ++tries) {
    auto result = xbase::Table::open(file, access);
    if (result.status == xbase::OpenStatus::kOk) {
      session.areas.use(session.areas.current(), std::move(result.table), std::string(alias));
      if (failure != nullptr) *failure = {};
      return true;
    }
    if (failure != nullptr) *failure = {result.status, result.message};
    if (result.status != xbase::OpenStatus::kInUse) return false;
    session.wait(1000ms);
  }
  return false;
}

bool RECLOCK(DataSession& session, double seconds) {
  xbase::Table& table = current_table(session);
  return retry_for(session, seconds, [&table] { return table.lock_record(); });
}

bool FILLOCK(DataSession& session, double seconds) {
  xbase::Table& table = current_table(session);
  return retry_for(session, seconds, [&table] { return table.lock_file(); });
}

bool ADDREC(DataSession& session, double seconds) {
  xbase::Table& table = current_table(session);
  return retry_for(session, seconds, [&table] { return table.append_locked(); });
}

}  // namespace dz::data
