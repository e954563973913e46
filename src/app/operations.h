// The operations the main menu and the F1 key reach, wired once per run.
#pragma once

namespace dz::app {

struct Session;

// Binds F1 to the help for the whole run and fills the main menu's entry
// points with the operations that exist.
void register_operations(Session& session);

}  // namespace dz::app
