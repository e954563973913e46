/*
 * Gathers the registration functions of the modules enabled by build flags into a list in a fixed
 * order, then fills a registry from that list, with the shell's own print-queue entry point set
 * first.
 */
#include "app/modules.h"

#include "session/report_queue.h"

#ifdef DUREZEZI_MODULE_MASTER
#include "master/module.h"
#endif
#ifdef DUREZEZI_MODULE_REGISTER
#include "register/module.h"
#endif
#ifdef DUREZEZI_MODULE_INVOICE
#include "invoice/module.h"
#endif
#ifdef DUREZEZI_MODULE_ONLINE
#include "online/module.h"
#endif
#ifdef DUREZEZI_MODULE_EXCISE
#include "excise/module.h"
#endif

namespace dz::app {

// With no module flag defined the list is empty, so register_modules then sets only NYOMI.
std::vector<session::ModuleRegistration> program_modules() {
  std::vector<session::ModuleRegistration> modules;
#ifdef DUREZEZI_MODULE_MASTER
  modules.emplace_back(master::register_module);
#endif
#ifdef DUREZEZI_MODULE_REGISTER
  modules.emplace_back(reg::register_module);
#endif
#ifdef DUREZEZI_MODULE_INVOICE
  modules.emplace_back(invoice::register_module);
#endif
#ifdef DUREZEZI_MODULE_ONLINE
  modules.emplace_back(online::register_module);
#endif
#ifdef DUREZEZI_MODULE_EXCISE
  modules.emplace_back(excise::register_module);
#endif
  return modules;
}

void register_modules(session::Registry& registry,
                      const std::vector<session::ModuleRegistration>& modules) {
  registry.entry_points.set("NYOMI", session::NYOMI);
  // Each registration receives the same registry, called in list order after NYOMI is already set.
  for (const session::ModuleRegistration& module : modules) module(registry);
}

}  // namespace dz::app
