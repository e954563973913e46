#include "app/year_in_use.h"

#include <optional>

#include "core/cp852.h"
#include "core/date.h"
#include "data/field_text.h"
#include "session/crash_marker.h"
#include "xbase/table.h"

namespace dz::app {

namespace {

struct RunningSession {
  std::string user;
  Date since;
  std::string at;  // hh:mm:ss
};

// The session at work in the year, from the run log's last record. The log
// is read shared and let go at once: the session writes its end into it
// when it exits.
std::optional<RunningSession> running_session(const std::filesystem::path& year_dir) {
  if (!session::CrashMarker::session_running(year_dir)) return std::nullopt;
  auto opened = xbase::Table::open(year_dir / "log", xbase::Access::kShared);
  if (!opened.table) return std::nullopt;
  xbase::Table& log = *opened.table;
  log.go_bottom();
  if (log.eof() || !data::field_date(log, "EDATE").empty()) return std::nullopt;
  RunningSession running{data::trimmed_text(log, "USER"), data::field_date(log, "SDATE"),
                         data::trimmed_text(log, "STIME")};
  if (running.user.empty() || running.since.empty()) return std::nullopt;
  return running;
}

}  // namespace

std::string year_in_use_message(const std::filesystem::path& year_dir, std::string_view table) {
  if (const auto running = running_session(year_dir))
    return std::string("Ezt az évet más munkahely használja: "_cp) + running->user + ", " +
           running->since.to_string() + " " + running->at + std::string(" óta!"_cp);
  return std::string("Ezt az évet más munkahely vagy program használja ("_cp) + std::string(table) +
         ")!";
}

}  // namespace dz::app
