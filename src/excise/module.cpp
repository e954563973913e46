#include "excise/module.h"

#include "excise/aheasz.h"
#include "excise/notification.h"
#include "excise/operator_statements.h"
#include "excise/returns.h"
#include "excise/statements.h"
#include "excise/tax_payments_browse.h"
#include "master/bongesz.h"
#include "session/session.h"

namespace dz::excise {

namespace {

// BONGESZ of the main menu: the tax payments browse for "adoelsz", the
// master data's browse of the register or the invoices for anything else.
void BONGESZ(session::Session& session) {
  if (session.menu.AKTALL == "adoelsz")
    tax_payments_browse(session);
  else
    master::BONGESZ(session);
}

}  // namespace

void register_module(session::Registry& registry) {
  // program_modules() registers the master data before this module, so this
  // BONGESZ replaces the master data's one, which it calls for the register
  // and the invoices.
  registry.entry_points.set("BONGESZ", BONGESZ);
  registry.entry_points.set("ADOLISTA", ADOLISTA);
  registry.entry_points.set("CEFREKESZ", CEFREKESZ);
  registry.entry_points.set("SZESZKESZ", SZESZKESZ);
  registry.entry_points.set("NAV_J22", NAV_J22);
  registry.entry_points.set("NAV_J16", NAV_J16);
  registry.entry_points.set("AHEASZ", AHEASZ);
  registry.entry_points.set("KEZELO", KEZELO);
  registry.entry_points.set("NAVBEJ", NAVBEJ);
}

}  // namespace dz::excise
