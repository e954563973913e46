#include "online/module.h"

#include "online/osakez.h"
#include "online/start_checks.h"

namespace dz::online {

void register_module(session::Registry& registry) {
  registry.entry_points.set("OSAKEZ", OSAKEZ);
  registry.startup.add(session::StartupPlace::kYearFound, "online mode", set_online_mode);
  registry.startup.add(session::StartupPlace::kTablesOpened, "unfinished online reports",
                       check_unfinished_reports);
}

}  // namespace dz::online
