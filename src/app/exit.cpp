#include "app/exit.h"

#include <filesystem>
#include <system_error>

#include "core/date.h"
#include "data/access.h"
#include "xbase/table.h"

namespace dz::app {

namespace fs = std::filesystem;

namespace {

// The run log's last record gets the end of this run.
void complete_run_log(Session& s) {
  data::DataSession& d = s.data;
  d.areas.select(d.areas.free_area());
  if (!data::NETUSE(d, s.paths.year / "log", "log", false, 1)) return;
  xbase::Table& log = *d.areas.current_table();
  log.go_bottom();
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
