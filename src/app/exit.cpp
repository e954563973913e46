#include "app/exit.h"

#include <filesystem>
#include <system_error>

#include "core/date.h"
#include "data/access.h"
#include "xbase/table.h"

namespace dz::app {

namespace fs = std::filesystem;

namespace {

// A start turned away from the year reads the log for a moment, to name
// this session: the exit waits that out.
constexpr int kRunLogAttempts = 5;

// The run log's record of this session gets the end of the run; records
// after it are other runs'.
void complete_run_log(Session& s) {
  if (s.run_log_record == 0) return;
  data::DataSession& d = s.data;
  d.areas.select(d.areas.free_area());
  if (!data::NETUSE(d, s.paths.year / "log", "log", false, kRunLogAttempts)) return;
  xbase::Table& log = *d.areas.current_table();
  log.go_to(s.run_log_record);
  if (!log.eof()) {
    log.put("EDATE", xbase::Value(Date::today()));
    log.put("ETIME", xbase::Value(clock_time()));
    log.put("UPDBF", xbase::Value(d.MUPD));
    log.commit();
  }
  d.areas.close(d.areas.current());
}

}  // namespace

void exit_program(Session& s) {
  s.marker.remove();
  term::Screen& screen = s.kit.screen();
  screen.set_colors(s.kit.state().SZINK.set);
  s.data.areas.close_all();
  complete_run_log(s);
  screen.clear_all();
  s.kit.console().refresh();
}

void end_keeping_marker(Session& s) {
  s.data.areas.close_all();
  s.marker.release();
}

}  // namespace dz::app
